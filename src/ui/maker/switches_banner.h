#pragma once

#include "ui/kit/notice_banner.h"

class Switches;

// The banner under the top bar while features are switched off from afar:
// the switches' banner text, hidden by its cross until the switched-off
// features, their rules or their notes change. GUI thread only; `switches`
// outlives it.
class SwitchesBanner final : public NoticeBanner {
    Q_OBJECT
public:
    explicit SwitchesBanner(Switches& switches, QWidget* parent = nullptr);
};
