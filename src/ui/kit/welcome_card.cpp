/*
 * Installs the column as the card's own layout without spacing, so gaps between items are the
 * caller's to add.
 */
#include "ui/kit/welcome_card.h"

#include <QBoxLayout>

WelcomeCard::WelcomeCard(QWidget* parent)
    : SheetCard(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(44, 36, 44, 36);
    m_column->setSpacing(0);
}
