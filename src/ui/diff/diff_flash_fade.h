#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// The highlight of a row a jump went to, fading out once the state has let
// it go: its anchor and strength while the fade runs ("flashFade"), changed
// after every frame. GUI thread.
class DiffFlashFade : public QObject {
    Q_OBJECT
public:
    explicit DiffFlashFade(QObject* parent);

    // How strongly the row of `anchor` shows the highlight: fully while
    // `flashed` names it, else as far as its fade has come.
    double strength(const QString& anchor, const std::optional<QString>& flashed) const;
    void start(const QString& anchor);

Q_SIGNALS:
    void changed();

private:
    std::optional<std::pair<QString, double>> m_fading;
};
