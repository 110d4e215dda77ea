#pragma once

#include "model/app_section.h"
#include "ui/kit/accessible_rows.h"

#include <QWidget>

class Navigation;

// The tab switcher of the conversations screen: the five list tabs in one
// rounded strip, the current one lit. It takes the largest of four sizes whose
// row fits its width (the smallest when none does). A click sets the
// navigation's tab; clicking the current tab changes nothing. A screen reader
// finds each tab by its word. GUI thread only; the navigation outlives it.
class ListTabs : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    explicit ListTabs(Navigation& navigation, QWidget* parent = nullptr);

    // The font size and side padding of each tab in the variant in use.
    struct Variant {
        double fontSize;
        double padding;
    };
    Variant variant() const;
    // A tab's frame, in widget coordinates.
    QRectF tabFrame(ListTab tab) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    qsizetype accessibleRowCount() const override;
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    RowAccess::Role accessibleRowRole(qsizetype row) const override;
    std::optional<bool> accessibleRowSelected(qsizetype row) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double naturalWidth(const Variant& variant) const;

    Navigation& m_navigation;
};
