#pragma once

// Where the top bar puts its search field and section tabs, from the bar's
// width and the measured widths of its three clusters: the left cluster with
// its 86-point inset for the window buttons, the tabs, and the tools. The
// field is centred in the bar while it can be at least 300 points wide with
// 24 points to the wider side; otherwise it starts 24 points after the left
// cluster, 160 to 340 points wide. The tabs are centred between the field and
// the tools, kept 20 points from each, the tools' side winning. Pure.
struct TopBarLayout {
    double searchWidth = 0;
    double searchOffset = 0; // of the field's centre from the bar's centre
    double navCenter = 0; // the tabs' centre, from the bar's leading edge

    double searchLeft(double barWidth) const { return barWidth / 2 + searchOffset - searchWidth / 2; }

    static TopBarLayout of(double barWidth, double leftWidth, double navWidth, double toolWidth);
};
