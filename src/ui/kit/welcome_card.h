#pragma once

#include "ui/kit/sheet_card.h"

class QVBoxLayout;

// The dark card of the welcome screen and the loading screen: the sheet card's
// look with the content 44 points in from the left and right and 36 from the
// top and bottom, in a column the caller fills. GUI thread only.
class WelcomeCard : public SheetCard {
    Q_OBJECT
public:
    explicit WelcomeCard(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};
