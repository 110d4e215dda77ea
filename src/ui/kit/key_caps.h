#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// A shortcut drawn as key caps. The text holds chords apart by spaces (runs of
// spaces count as one); a chord is modifier names joined to a key by "+", as
// the application names keys elsewhere ("Ctrl+Shift+N" gives the caps Ctrl,
// Shift and N), and "–" or "-" alone stands for the dash between the two ends
// of a range: "Ctrl+1 – Ctrl+4". GUI thread only.
class KeyCaps : public QWidget {
public:
    explicit KeyCaps(const QString& text, QWidget* parent = nullptr);

    // The chords of `text`, each the texts of its caps as drawn: a key of one
    // character upper-cased ("j" gives "J", "space" stays), and the dash as
    // the one-cap chord "–".
    static QList<QStringList> chords(const QString& text);

    // The natural size of `text` drawn as caps, at the current text size.
    static QSize measure(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QList<QStringList> m_chords;
};
