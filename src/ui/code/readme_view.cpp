/*
 * Shows the repository's README under a header with an edit entry, and builds both anew when the
 * page reports a README change. The page supplies the text, name, pictures and push right, and
 * links clicked in the text go to the page's opener.
 */
#include "ui/code/readme_view.h"

#include "code/file_links.h"
#include "code/repo_detail.h"
#include "opening/opener.h"
#include "model/showcase.h"
#include "ui/code/file_chips.h"
#include "ui/kit/bind.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/markdown/markdown_view.h"

#include <QVBoxLayout>

namespace {

constexpr int readmeFold = 60; // blocks shown before "show more"

} // namespace

ReadmeView::ReadmeView(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("readmeView"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    bind(this, page.changes(), RepoDetail::Change::readme, [this] { rebuild(); });
}

void ReadmeView::rebuild()
{
    deleteLayoutItems(m_column);
    const GHRepo& repo = m_page.repo();
    const QString name = m_page.readmeName();
    // The two branches give different pointer types, so one is cast to QWidget* to let the
    // conditional compile. The address is worked out now and stored in the handler, which then
    // needs no reference to repo.
    QWidget* edit = m_page.canPush() ? static_cast<QWidget*>(editChip(m_page, name))
                                     : headerLink(QStringLiteral("edit on github"), QStringLiteral("↗"),
                                         [address = editAddress(repo, name)] { openExternal(address); });
    m_column->addWidget(new TabHeader(QStringLiteral("Readme"), name, edit, this));

    auto* box = new RowBox(nullptr, this);
    auto* text = new MarkdownView(m_page.readme().value_or(QString()), readmeFold, m_page.readmePictures(), false);
    text->setObjectName(QStringLiteral("readmeText"));
    // Taken by reference from the page's services and kept in the handler, so the opener has to
    // outlive this view.
    Opener& opener = m_page.services().opener;
    connect(text, &MarkdownView::linkActivated, this, [&opener](const QString& address) { opener.openLink(address); });
    // This wrapper carries the margins around the text, leaving the box's own content layout as it
    // is.
    auto* padded = new QWidget;
    auto* padding = new QVBoxLayout(padded);
    padding->setContentsMargins(28, Spacing::section, 28, Spacing::section);
    padding->addWidget(text);
    box->content()->addWidget(padded);
    m_column->addWidget(box);
    m_column->addStretch(1);
}
