#pragma once

#include <QString>
#include <QWidget>

class CodeAskBox;
class FileViewer;
class QVBoxLayout;
class RepoDetail;

// An open text file on a page of its own: a header with its line count and
// chips, a box headed by the crumb row holding the file viewer (lines picked
// there are the page's `picked`, and the answer to a question about this
// file shows under its last asked line), and under it the box that asks the
// repository's agent about the file or the picked lines. GUI thread only.
class FilePage final : public QWidget {
    Q_OBJECT
public:
    explicit FilePage(RepoDetail& page, QWidget* parent = nullptr);

    FileViewer* viewer() const { return m_viewer; }
    CodeAskBox* askBox() const { return m_askBox; }

private:
    void showFile();
    void showPicked();
    void showInlineAsk();
    QWidget* header();

    RepoDetail& m_page;
    QString m_path; // of the file shown
    QVBoxLayout* m_headerSlot;
    QVBoxLayout* m_crumbSlot;
    FileViewer* m_viewer;
    CodeAskBox* m_askBox;
};
