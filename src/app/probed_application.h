#pragma once

#include <QApplication>

#include <memory>

class FrameProbe;

// The application object: a QApplication whose deliveries of events on the
// GUI thread the frame probe times, when the environment turns it on
// (FrameProbe::fromEnvironment). Without the probe it delivers as QApplication
// does.
class ProbedApplication final : public QApplication {
public:
    ProbedApplication(int& argc, char** argv);
    // Ends the probe, which logs its summary.
    ~ProbedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<FrameProbe> m_probe;
};
