#pragma once

#include <QString>
#include <QWidget>

class RepoDetail;
struct GHRepo;

// The card of a repository without commits: the two commands that connect a
// project folder to it and push, selectable, and a button that copies them.
// GUI thread only.
class EmptyRepoCard final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyRepoCard(RepoDetail& page, QWidget* parent = nullptr);

    // Puts the commands on the clipboard and says so in a toast.
    void copyPushCommands();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RepoDetail& m_page;
};

// "git remote add origin <ssh address>" and "git push -u origin <branch>" on
// two lines, no line feed after the second; a name a shell would read
// otherwise is single-quoted. Pure.
QString pushCommands(const GHRepo& repo);
