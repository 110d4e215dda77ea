/*
 * Makes the small header buttons, with editChip built on top of fileChip.
 */
#include "ui/code/file_chips.h"

#include "code/repo_detail.h"
#include "core/spawn.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"

StyledButton* fileChip(const QString& title, std::function<void()> action, QWidget* parent)
{
    auto* chip = new StyledButton(title, ChipButtonStyle{}, parent);
    chip->setObjectName(QStringLiteral("chip:") + title);
    QObject::connect(chip, &QAbstractButton::clicked, chip, std::move(action));
    return chip;
}

StyledButton* editChip(RepoDetail& page, const QString& path, QWidget* parent)
{
    // The callback owns its copy of the path but only refers to the page, so the page must outlive
    // the chip. Opening the file is a coroutine, which spawn starts without holding up the click.
    StyledButton* chip = fileChip(
        QStringLiteral("edit"),
        [&page, path] { spawn(page.editFile(path), &page, QStringLiteral("opening the editor")); }, parent);
    attachTip(chip, QStringLiteral("Edit ") + path + QStringLiteral(" and commit it"));
    return chip;
}
