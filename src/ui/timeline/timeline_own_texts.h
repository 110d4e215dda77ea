#pragma once

#include "pulls/timeline/timeline_records.h"
#include "pulls/timeline/timeline_rows.h"
#include "ui/timeline/timeline_entry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class OwnTextEditor;
class OwnTextMenu;
class QRect;
class QWidget;

// Saves an edit of an own text: what it is, the new (trimmed) text and the
// text it replaces; true once saved. The host ends the editing.
using TimelineOwnSave = std::function<QCoro::Task<bool>(OwnText what, QString text, QString previous)>;

// The own text the folds' `editingText` names, when it is the user's.
std::optional<TimelineOwn> timelineEditedText(
    const TimelineFolds& folds, const QList<TimelineMessage>& messages, const TimelineRecords& records);

// The user's own texts in the timeline: the edit menu of each one near the
// view, and the inline editor of the one being edited. GUI thread only.
class TimelineOwnTexts : public QObject {
    Q_OBJECT
public:
    explicit TimelineOwnTexts(QWidget* viewport);

    // Makes, keeps or drops the inline editor for `target`, which saves through `save`.
    void syncEditor(const std::optional<TimelineOwn>& target, const TimelineOwnSave& save);
    OwnTextEditor* editor() const;
    // The editor's height while it edits the text with this page id, else 0.
    double editorHeight(const QString& id) const;
    // Puts the editor at `frame` when it edits `id`; whether it does.
    bool placeEditor(const QString& id, const QRect& frame);
    void hideEditor();

    // The own texts as last laid out, by page id, for the delete item.
    void setLaidOut(QHash<QString, TimelineOwn> texts) { m_ownTexts = std::move(texts); }
    // Makes or keeps the menu of `spot` and puts it at `frame` (viewport coordinates).
    void placeMenu(const TimelineOwn& spot, const QRect& frame);
    // Drops the menus not placed since the last call.
    void dropUnplaced();
    OwnTextMenu* menu(const QString& id) const { return m_menus.value(id); }

Q_SIGNALS:
    void editRequested(const QString& id);
    void cancelRequested();
    void deleteRequested(const QString& id, const OwnText& what, const QString& text);
    // The editor grew with its text: the rows below make room.
    void editorGrew();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_viewport;
    QHash<QString, OwnTextMenu*> m_menus;
    QHash<QString, TimelineOwn> m_ownTexts; // by page id, as last laid out
    QSet<QString> m_wanted;
    QPointer<OwnTextEditor> m_editor;
    QString m_editorId;
};
