#pragma once

// The model reads and writes the user's settings, caches and data: every
// benchmark keeps them in a folder of the run's own, and draws offscreen.

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

class BenchHome {
public:
    BenchHome()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private:
    QTemporaryDir m_home;
};

// main() of a benchmark program whose model needs an application object of
// type `App` (QCoreApplication, or QApplication for widgets).
template <typename App>
int runBenchmarks(int argc, char** argv)
{
    BenchHome home;
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
