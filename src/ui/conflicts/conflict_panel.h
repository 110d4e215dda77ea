#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class ConflictResolving;
class ConflictSession;
class KitLabel;
class Overlays;
class QScrollArea;
class QVBoxLayout;
class StyledButton;

// The card on which the person settles a pull request's merge conflicts: a
// header with the pull request and the picked count, a body that follows the
// session's phase (the file list and the selected file's conflicts once it is
// ready), and a footer with cancel (or close) and "commit and push". It never
// runs git: every pick, the finish and the abort go through the session, and
// leaving clears ConflictResolving, which takes the card down.
//
// Made by the main view while ConflictResolving holds a session; the state
// objects outlive it. 980 × 640 points. GUI thread only.
class ConflictPanel final : public QWidget {
    Q_OBJECT
public:
    ConflictPanel(
        ConflictSession& session, ConflictResolving& resolving, Overlays& overlays, QWidget* parent = nullptr);

    // A plain run of lines as shown: at most 3, a count of the hidden ones, 3.
    static QString cutLines(const QStringList& lines);

    // What the person sees, for tests.
    QString countText() const;
    QString note() const;
    QString cancelLabel() const;
    bool finishEnabled() const;
    StyledButton* cancelButton() const { return m_cancel; }
    StyledButton* finishButton() const { return m_finish; }

    void cancel();
    void commitAndPush();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHeader();
    void showBody();
    void showFooter();
    QWidget* readyBody();
    QWidget* filePane();
    QWidget* conflictCard(const QString& path, qsizetype part);
    QWidget* wholeBox(const QString& path);

    ConflictSession& m_session;
    ConflictResolving& m_resolving;
    Overlays& m_overlays;
    KitLabel* m_title = nullptr;
    KitLabel* m_count = nullptr;
    QVBoxLayout* m_bodyHolder = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QScrollArea> m_pane;
    std::optional<QString> m_paneFile;
    KitLabel* m_note = nullptr;
    StyledButton* m_cancel = nullptr;
    StyledButton* m_finish = nullptr;
};
