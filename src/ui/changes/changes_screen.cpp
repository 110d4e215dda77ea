/*
 * Turns the state of the clone search into one of three views and swaps them in a single layout
 * slot. Signals from the clone lead to showContent, which compares what is wanted with what is
 * shown and rebuilds on a difference. Show and hide events, reload requests and application
 * activation act on the clone, and their results come back through those same signals.
 */
#include "ui/changes/changes_screen.h"

#include "changes/changes_clone.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/parked_copies.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/folder_dialog.h"
#include "ui/changes/no_clone_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QShowEvent>

namespace {

// The spinner over "looking for your clone of <name>…".
QWidget* lookingView(const QString& name)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("lookingForClone"));
    auto* column = new QVBoxLayout(view);
    column->setSpacing(Spacing::roomy);
    column->addStretch(1);
    column->addWidget(ShellText::spinner(TypeScale::heading.size, Palette::dim), 0, Qt::AlignHCenter);
    column->addWidget(ShellText::mono(QStringLiteral("looking for your clone of ") + name + QStringLiteral("…"),
                          TypeScale::detail.size, Palette::faint),
        0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

// The card in the middle of the whole area.
QWidget* centred(QWidget* card)
{
    // The card sits in the middle cell of a three by three grid. The outer rows and columns take
    // the stretch, so spare space is split evenly on both sides.
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->addWidget(card, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return area;
}

}

ChangesScreen::ChangesScreen(const ChangesServices& services, GHRepo repo, QWidget* parent)
    : ChangesScreen(services, std::move(repo), std::make_unique<FolderDialog>(this), parent)
{
}

// The clone keeps to the chooser passed here by reference, so m_chooser has to be initialised
// before m_clone, which the order of the members ensures.
ChangesScreen::ChangesScreen(
    const ChangesServices& services, GHRepo repo, std::unique_ptr<FolderChooser> chooser, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_chooser(std::move(chooser))
    , m_clone(new ChangesClone(
          {services.overlays, services.session, services.clock, *m_chooser, ParkedCopies::of(services.requests)},
          std::move(repo), this))
{
    setObjectName(QStringLiteral("changesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_clone, &ChangesClone::copyChanged, this, &ChangesScreen::showContent);
    connect(m_clone, &ChangesClone::lookingChanged, this, &ChangesScreen::showContent);
    connect(&services.requests, &ChangesRequests::reloadChanged, m_clone, &ChangesClone::findCopy);
    // The clone is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    connect(qApp, &QGuiApplication::applicationStateChanged, m_clone, [clone = m_clone](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            clone->refreshOnActivate();
    });
    showContent();
}

// Left to QWidget, the children would be deleted in the order they were added, the clone before
// the view that reads it.
ChangesScreen::~ChangesScreen()
{
    m_clone->stopWatching();
    // The split view reads the clone's copy: it goes first.
    delete m_content;
}

void ChangesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new visit.
    if (!event->spontaneous())
        m_clone->findCopy();
}

// Minimising the window sends a spontaneous hide, which leaves the watching on; moving to another
// section stops it.
void ChangesScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_clone->stopWatching();
}

void ChangesScreen::showContent()
{
    WorkingCopy* copy = m_clone->copy();
    // An open copy wins over a running search, so searching again on a new visit does not replace
    // the split view with the looking line.
    const Shown shown = copy ? Shown::copy : m_clone->looking() ? Shown::looking : Shown::noClone;
    // The pointer is compared as well as the kind: when one clone replaces another, both are
    // Shown::copy, yet the view must be rebuilt for the new one. If neither differs, the view
    // stays and keeps what the user has typed or selected.
    if (m_content && shown == m_shown && copy == m_shownCopy)
        return;
    m_shown = shown;
    m_shownCopy = copy;
    // Deleting a widget also takes it out of its layout, so the slot is empty before the next view
    // is added.
    delete m_content;
    switch (shown) {
    case Shown::copy:
        m_content = new ChangesSplitView(m_services, *m_clone->screen());
        break;
    case Shown::looking:
        m_content = lookingView(m_clone->repo().name);
        break;
    case Shown::noClone:
        m_content = centred(new NoCloneCard(*m_clone));
        break;
    }
    // The views are made without a parent; adding them to the layout makes this screen their
    // owner.
    layout()->addWidget(m_content);
    // Shown now, not on the layout's next pass, so that it takes clicks and keys at once.
    m_content->show();
}
