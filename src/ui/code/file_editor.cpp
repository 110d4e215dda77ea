/*
 * Lets the user change one file's text and commit it. Each edit is read back from the text area
 * into m_edited, and comparing that with m_target.text decides whether there is something to
 * discard or commit. Line counts and the making of the bytes run on worker threads, in coroutines
 * that hold the editor by QPointer because it may be gone when they resume. Both ways out end in
 * finish, which closes the editor once; cancel and askToCommit put a confirmation card in front
 * when the text has changed.
 */
#include "ui/code/file_editor.h"

#include "code/edit_commit_form.h"
#include "code/edited_bytes.h"
#include "code/file_editing.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "github/github_error.h"
#include "records/conversation.h"
#include "model/confirm_request.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/session.h"
#include "ui/code/edit_commit_form_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <utility>
#include <vector>

namespace {

constexpr double fileEditorTextSize = TypeScale::primary.size, pathSize = TypeScale::body.size;

// The line under the header: repository / path on branch.
QWidget* pathLine(const GHRepo& repo, const QString& path, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = bareRow(line, 6);
    // The path src/ui/a.cpp is shown as "src / ui / a.cpp".
    QString shown = path;
    shown.replace(u'/', QStringLiteral(" / "));
    row->addWidget(new KitLabel(repo.name, {pathSize, QFont::Normal, Palette::dim}, line));
    row->addWidget(new KitLabel(QStringLiteral("/"), {pathSize, QFont::Normal, Palette::faint}, line));
    row->addWidget(
        new KitLabel(shown, {pathSize, QFont::Normal, Palette::text, true, 0, false, Qt::ElideMiddle}, line));
    row->addWidget(
        new KitLabel(QStringLiteral("on ") + repo.defaultBranch, {pathSize, QFont::Normal, Palette::faint}, line));
    row->addStretch(1);
    return line;
}

// Qt's text document takes U+FDD0 and U+FDD1 for its frame marks and breaks
// the line at each, so the area shows a stand-in that holds the character.
constexpr QChar standIn = QChar::ReplacementCharacter;
constexpr int heldCharacter = QTextFormat::UserProperty;

// Shows `text` in `area`; whether it needed stand-ins.
bool showText(QPlainTextEdit& area, QString text)
{
    // Each entry is a position and the character that was there. One UTF-16 unit replaces another,
    // so the positions noted earlier in the loop stay right.
    std::vector<std::pair<qsizetype, char16_t>> held;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c == 0xFDD0 || c == 0xFDD1) {
            held.emplace_back(at, c);
            text[at] = standIn;
        }
    }
    area.setPlainText(text);
    if (held.empty())
        return false;
    // Marking the stand-ins is no step to undo.
    QTextDocument* document = area.document();
    document->setUndoRedoEnabled(false);
    for (const auto& [at, c] : held) {
        QTextCursor cursor(document);
        cursor.setPosition(int(at));
        cursor.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(heldCharacter, int(c));
        cursor.mergeCharFormat(format);
    }
    // Switching undo off also cleared the undo stack, so the user's first undo can't reach back
    // into the loading.
    document->setUndoRedoEnabled(true);
    return true;
}

// The text area's text with every line break a line feed and each stand-in
// back to its character. toPlainText would also turn each no-break space
// into a space, changing lines nobody touched.
QString areaText(const QPlainTextEdit& area, bool standIns)
{
    QTextDocument* document = area.document();
    QString text = document->toRawText();
    if (standIns) {
        // The search goes on from at + 1 because a U+FFFD that belongs to the file stays in the
        // text, and searching from the same place would find it for ever.
        for (qsizetype at = text.indexOf(standIn); at >= 0; at = text.indexOf(standIn, at + 1)) {
            QTextCursor cursor(document);
            cursor.setPosition(int(at) + 1);
            const QVariant held = cursor.charFormat().property(heldCharacter);
            // No mark means that the file or the user put a real U+FFFD here, and it stays as it
            // is.
            if (held.isValid())
                text[at] = QChar(char16_t(held.toInt()));
        }
    }
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

// The services, the repository and the target are kept as members, so the editor can read them
// without going through m_page, which turns null when the page is destroyed.
FileEditor::FileEditor(RepoDetail& page, EditTarget target, QWidget* parent)
    : QWidget(parent)
    , m_page(&page)
    , m_services(page.services())
    , m_repo(page.repo())
    , m_target(std::move(target))
    , m_fileName(editFileName(m_target.path))
    , m_edited(m_target.text)
{
    setObjectName(QStringLiteral("fileEditor"));
    auto* column = bareColumn(this, 0);

    auto* controls = new QWidget(this);
    auto* buttons = bareRow(controls, 6);
    m_cancel = new StyledButton(QStringLiteral("cancel"), ChipButtonStyle{}, controls);
    m_cancel->setObjectName(QStringLiteral("editCancel"));
    m_cancel->setKeyChip(QStringLiteral("esc"));
    m_commit = new StyledButton(QStringLiteral("commit"), ChipButtonStyle{}, controls);
    m_commit->setObjectName(QStringLiteral("editCommit"));
    m_commit->setKeyChip(QStringLiteral("Ctrl+S"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_commit);
    confirmAnchor(m_cancel, {QStringLiteral("edit:cancel")});
    confirmAnchor(m_commit, {QStringLiteral("edit:commit")});
    // Nothing has been edited yet, so both texts are equal here and the summary needs no worker
    // thread.
    m_shownSummary = summary();
    m_header = new TabHeader(QStringLiteral("Editing"), m_shownSummary, controls, this);
    column->addWidget(m_header);
    column->addWidget(pathLine(m_repo, m_target.path, this));
    column->addSpacing(Spacing::loose);

    m_text = new TextBox(this);
    m_text->setObjectName(QStringLiteral("editText"));
    m_text->setAccessibleName(QStringLiteral("text of ") + m_target.path);
    m_text->setFrameStyle(QFrame::NoFrame);
    m_text->setFont(monoFont(fileEditorTextSize));
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    m_text->setPalette(colours);
    m_text->viewport()->setAutoFillBackground(false);
    // The text lines up with the header and the path above it.
    m_text->document()->setDocumentMargin(0);
    useThinScrollBar(m_text->verticalScrollBar());
    useThinScrollBar(m_text->horizontalScrollBar());
    // The area is filled before textChanged is connected, so loading doesn't count as an edit and
    // m_edited keeps the target's text. The result must be stored by then too, as the handler
    // passes it to areaText.
    m_standIns = showText(*m_text, m_target.text);
    m_text->installEventFilter(this);
    column->addWidget(m_text, 1);

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_edited = areaText(*m_text, m_standIns);
        refresh();
    });
    if (m_standIns) {
        // Text typed next to a stand-in would take its mark, and a U+FFFD
        // typed there would read back as the held character.
        const auto typePlain = [this] {
            if (!m_text->textCursor().hasSelection() && m_text->currentCharFormat().hasProperty(heldCharacter))
                m_text->setCurrentCharFormat(QTextCharFormat());
        };
        // The signal comes only when the cursor moves, so the starting position is handled here.
        typePlain();
        connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, typePlain);
    }
    connect(m_cancel, &QAbstractButton::clicked, this, &FileEditor::cancel);
    connect(m_commit, &QAbstractButton::clicked, this, &FileEditor::askToCommit);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &FileEditor::cancel);
    // The shortcuts work only while the focus is in the editor or one of its children, which
    // leaves the same keys free elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, this, &FileEditor::askToCommit);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    refresh();
}

// Compares the two texts on the calling thread, so the result fits the latest text, unlike
// m_shownSummary, which can lag behind. On a long file the caller waits for it.
QString FileEditor::summary() const { return editChangeSummary(m_target.text, m_edited); }

bool FileEditor::changed() const { return m_edited != m_target.text; }

// Brings the header and the commit button in line with the text and m_committing. It runs after
// each edit and each change of that flag, so neither has to touch the widgets itself.
void FileEditor::refresh()
{
    const bool changes = changed();
    if (changes) {
        countChanges();
    } else {
        // Equal texts leave nothing to count, so the summary is made here and shows at once.
        m_shownSummary = summary();
        m_header->setDetail(m_shownSummary);
    }
    m_commit->setText(m_committing ? QStringLiteral("committing…") : QStringLiteral("commit"));
    if (changes)
        m_commit->setStyle(CodePrimaryButtonStyle{});
    else
        m_commit->setStyle(ChipButtonStyle{});
    // While a commit runs the button stays disabled even if the user goes on typing.
    m_commit->setEnabled(changes && !m_committing);
}

// One count runs at a time. Three edits during a count set the same flag three times and lead to
// one more count, not three.
void FileEditor::countChanges()
{
    if (m_counting) {
        m_countAgain = true;
        return;
    }
    m_counting = true;
    spawn(count(this), this, QStringLiteral("counting an edit's changed lines"));
}

// Static, with a QPointer, because the editor can be destroyed while the count is awaited. The
// worker gets copies of both texts and never touches the widget.
QCoro::Task<> FileEditor::count(QPointer<FileEditor> editor)
{
    for (;;) {
        // The flag is cleared before the text is copied, so a change made after the copy raises it
        // again and isn't missed.
        editor->m_countAgain = false;
        // A long file takes a while to compare, which typing must never wait for.
        QFuture<QString> counting = QtConcurrent::run([original = editor->m_target.text, edited = editor->m_edited] {
            return editChangeSummary(original, edited);
        });
        const QString counted = co_await counting;
        // This check comes first after the wait; no member may be read before it.
        if (!editor)
            co_return;
        // The text changed during the count, so this result is out of date and the loop counts the
        // newer text.
        if (editor->m_countAgain)
            continue;
        editor->m_counting = false;
        // If the user has taken every edit back meanwhile, refresh has already shown the summary
        // for no changes, and an older count must not replace it.
        if (editor->changed()) {
            editor->m_shownSummary = counted;
            editor->m_header->setDetail(counted);
        }
        co_return;
    }
}

void FileEditor::setCommitting(bool value)
{
    m_committing = value;
    refresh();
}

// Closes the editor at most once. A discard may be confirmed while a commit is still running, and
// the commit's own call then finds m_done set. The flag goes up before finishEditing runs, so a
// call made from within it returns as well.
void FileEditor::finish(const std::optional<QString>& committedText)
{
    if (m_done || !m_page)
        return;
    m_done = true;
    m_page->finishEditing(committedText);
}

void FileEditor::cancel()
{
    if (!changed()) {
        finish(std::nullopt);
        return;
    }
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Discard your changes?");
    card->subject = m_target.path;
    card->message = QStringLiteral("Your edits to ") + m_fileName + QStringLiteral(" aren't committed, and go away.");
    card->confirm = QStringLiteral("discard");
    card->destructive = true;
    card->anchor = QStringLiteral("edit:cancel");
    // The card can outlive the editor, so its action checks the pointer before closing anything.
    card->action = [editor = QPointer<FileEditor>(this)] {
        if (editor)
            editor->finish(std::nullopt);
    };
    m_services.overlays.setConfirm(card);
}

void FileEditor::askToCommit()
{
    // Ctrl+S arrives here even when the commit button is disabled, so the button's two conditions
    // are tested again.
    if (!changed() || m_committing)
        return;
    // The callbacks below share this form, and through them it lives as long as the card. What the
    // user types in the view therefore decides the card's label, whether it can be confirmed, and
    // what is committed.
    auto form = std::make_shared<EditCommitForm>(m_fileName);
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Update ") + m_fileName + u'?';
    card->subject = m_repo.fullName + QStringLiteral(" · ") + summary();
    card->message = QStringLiteral("Write what changed. Commit it to ") + m_repo.defaultBranch
        + QStringLiteral(", or open a pull request from a new branch, to review first.");
    card->confirm = QStringLiteral("commit");
    card->anchor = QStringLiteral("edit:commit");
    card->content = [form, base = m_repo.defaultBranch] { return new EditCommitFormView(form, base); };
    card->label = [form] { return form->confirmLabel(); };
    card->enabled = [form] { return form->canCommit(); };
    // The state is tested again on confirming, since a commit may have begun after the card was
    // made. The text committed is m_edited as it is now, not as it was when the card opened.
    card->action = [editor = QPointer<FileEditor>(this), form] {
        if (!editor || editor->m_committing)
            return;
        editor->setCommitting(true);
        spawn(commit(editor, editor->m_services, editor->m_repo, editor->m_target, editor->m_edited,
                  form->trimmedMessage(), form->newBranch()),
            editor, QStringLiteral("committing an edited file"));
    };
    m_services.overlays.setConfirm(card);
}

// Everything it needs comes by value, so the commit can finish after the editor is gone. The
// QPointer serves only to update or close the editor if it is still there.
QCoro::Task<> FileEditor::commit(QPointer<FileEditor> editor, CodeServices services, GHRepo repo, EditTarget target,
    QString text, QString message, bool newBranch)
{
    // Stays empty after a direct commit and holds the pull request's number otherwise; the code
    // after the try tells the two outcomes apart by this.
    std::optional<qint64> number;
    try {
        // A long file takes a while to compare, as for the count.
        QFuture<QByteArray> writing = QtConcurrent::run(editedBytes, target.bytes, text);
        QByteArray bytes = co_await writing;
        // The user is looked up after the wait, so the login is the current one. Without a
        // signed-in user an empty login is passed on.
        const std::optional<GHUser>& me = services.session.me();
        QCoro::Task<std::optional<qint64>> committing = commitFileEdit(services.session.gh(),
            me ? me->login : QString(), repo, target.path, target.sha, std::move(bytes), message, newBranch);
        number = co_await std::move(committing);
    } catch (...) {
        // A failure leaves the editor open with its text and turns the commit button back on, so
        // the user can try again.
        if (editor)
            editor->setCommitting(false);
        services.overlays.showToast(QStringLiteral("Couldn't commit: ") + errorSentence(std::current_exception()));
        co_return;
    }
    if (editor)
        editor->setCommitting(false);
    if (!number) {
        // Passes on the text that was committed, not m_edited, which may have changed while the
        // commit ran.
        if (editor)
            editor->finish(text);
        services.overlays.showToast(
            QStringLiteral("Committed ") + editFileName(target.path) + QStringLiteral(" to ") + repo.defaultBranch);
        co_return;
    }
    // The edit went to a new branch, so the default branch's file is as before and there is no
    // committed text to hand over.
    if (editor)
        editor->finish(std::nullopt);
    services.overlays.showToast(QStringLiteral("Opened pull request #") + QString::number(*number));
    QCoro::Task<std::optional<Conversation>> fetching = services.opener.fetchConversation(repo.fullName, *number);
    // If the conversation can't be had, the coroutine just ends; the toast has already given the
    // number.
    const std::optional<Conversation> opened = co_await std::move(fetching);
    if (!opened)
        co_return;
    QCoro::Task<> showing = services.opener.openConversation(*opened);
    co_await std::move(showing);
}

void FileEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_text->setFocus(Qt::OtherFocusReason);
}

// Qt first sends a ShortcutOverride for a key. Accepting it keeps the Escape shortcut from firing
// and makes Qt deliver the key as a normal KeyPress, which is where cancel is called, so one press
// cancels once. When a button has the focus, this filter isn't involved and the shortcut does the
// work.
bool FileEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but Escape with Shift, Ctrl or Alt passes through to the
        // text area.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Escape typed in the text is the editor's cancel, and goes no further.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                cancel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
