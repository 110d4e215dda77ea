#pragma once

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Where the controls that ask for confirmation cards sit: each registers under
// one or more anchor ids, and a card for that id opens next to the control's
// frame, inside the control's dropdown container. Frames are window
// coordinates, read live while the control is shown; a control that went away
// leaves its last frame behind. Ids are never forgotten.
//
// GUI thread only.
class AnchorRegistry {
public:
    using Measure = std::function<QRectF(const QWidget*)>;
    using MeasureContainer = std::function<std::optional<QRectF>(const QWidget*)>;
    // Where in a control its anchor sits, in the control's coordinates (a
    // painted row); nothing while it is not there.
    using Part = std::function<std::optional<QRectF>()>;

    AnchorRegistry(Measure frame, MeasureContainer container);

    // Registers `control` (or a `part` of it) under `ids` and records its
    // frames now.
    void attach(const QStringList& ids, QWidget* control, const Part& part = {});
    // Records the control's frames under all its ids, as it is now.
    void remember(const QWidget* control);

    std::optional<QRectF> frame(const QString& id);
    std::optional<QRectF> container(const QString& id);

private:
    struct Entry {
        QPointer<QWidget> control;
        Part part;
        std::optional<QRectF> frame;
        std::optional<QRectF> container;
    };
    void refresh(Entry& entry);
    void measure(Entry& entry, const QWidget* control);

    Measure m_measure;
    MeasureContainer m_measureContainer;
    QHash<QString, Entry> m_entries;
};
