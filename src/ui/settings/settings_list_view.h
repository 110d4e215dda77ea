#pragma once

#include "settings/settings_pane.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class SettingsEditLine;
class SettingsKeyHints;
class SettingsList;
struct SettingsLine;

// The settings list on screen: the pane's header (its key, its title and a
// rule), its lines in a scroll area whose column is at most 900 points wide,
// and the footer of key hints while there is a line. The lines are drawn
// again after every change of the list (on the next turn of the event loop,
// so a click may change what it sits in); a line being edited keeps its text
// field across those redraws. The cursor's line is scrolled to the middle
// whenever the cursor moves, in a short ease-out. GUI thread only.
class SettingsListView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsListView(SettingsList& list, QWidget* parent = nullptr);
    ~SettingsListView() override;

    SettingsList& list() const { return m_list; }
    // The views of the lines of the last redraw, in line order.
    const QList<QWidget*>& rows() const { return m_rows; }
    SettingsKeyHints* footer() const { return m_footer; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The measured width of the list's column.
    double columnWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    SettingsEditLine* editor(const SettingsLine& line);
    // The arguments editor's hint and notes for what its draft says now.
    void argsNotes(SettingsEditLine& edit, const QString& agentId);
    void followCursor();
    // The repository dropdown of the allowed commands, under its line.
    void openRepoMenu();
    int indexOf(const QString& id) const;

    SettingsList& m_list;
    QMetaObject::Connection m_hearing;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QWidget* m_header;
    QVBoxLayout* m_rowsLayout;
    SettingsKeyHints* m_footer;
    QList<QWidget*> m_rows;
    QStringList m_ids;
    QHash<QString, QPointer<SettingsEditLine>> m_editors;
    bool m_pending = false;
    int m_followed = -1;
    std::optional<SettingsPane> m_followedPane; // the pane whose cursor m_followed is
    QPointer<QVariantAnimation> m_glide; // the scroll to the cursor under way
    int m_repoMenu = 0; // the list's last request to open the repository dropdown
    double m_drawnWidth = -1;
};
