#pragma once

#include "ui/kit/notice_banner.h"

class GitHubStatus;
class Switches;
class PlainButton;
class TipHover;

// The banner under the switches' banner while GitHub itself has trouble: the
// watcher's sentence, a link to the status page ("githubstatus.com ↗") whose
// tip is the featured incident (or "GitHub's status page"), and a cross that
// hides it until the troubles change. Follows the watcher and the switches
// (which can turn the watcher off). GUI thread only; both outlive it.
class GitHubStatusBanner final : public NoticeBanner {
    Q_OBJECT
public:
    GitHubStatusBanner(GitHubStatus& status, Switches& switches, QWidget* parent = nullptr);

    PlainButton* linkButton() const { return m_link; }
    QString linkTip() const;

private:
    PlainButton* m_link;
    TipHover* m_tip;
};
