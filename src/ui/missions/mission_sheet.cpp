/*
 * Wraps one ComposerView in a card of fixed width, hands it the keyboard focus and turns Escape
 * into a request to close. That request only sets the composer service's show flag to false; the
 * widget neither hides nor deletes itself.
 */
#include "ui/missions/mission_sheet.h"

#include "missioncomposer/mission_composer.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_view.h"

#include <QBoxLayout>
#include <QKeyEvent>

MissionSheet::MissionSheet(ComposerServices services, GHRepo repo, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_composer = new ComposerView(services, ComposerState::Place::sheet, std::move(repo));
    layout->addWidget(m_composer);
    // The sheet's keys go to the brief.
    setFocusProxy(m_composer->field());
}

void MissionSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        // The base class ignores other keys, so they travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    closeSheet();
}

void MissionSheet::closeSheet() { m_services.composer.setShowSheet(false); }
