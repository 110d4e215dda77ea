#pragma once

#include <QWidget>

#include <functional>

// A holder whose content is made once the holder has been painted: a part
// of the first frame that frame need not wait for. Until then it paints
// nothing; the content then fills it edge to edge.
//
// GUI thread.
class LaterContent final : public QWidget {
    Q_OBJECT
public:
    explicit LaterContent(std::function<QWidget*()> make, QWidget* parent = nullptr);

    // The content, once made.
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeContent();

    std::function<QWidget*()> m_make;
    QWidget* m_content = nullptr;
    bool m_asked = false;
};
