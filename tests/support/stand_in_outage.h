#pragma once

#include "github/api_transport.h"
#include "github/network_error.h"
#include "support/api_stand_in.h"
#include "support/recording_stand_in.h"
#include "support/task_wait.h"

#include <QNetworkRequest>
#include <QUrl>

#include <gtest/gtest.h>

// Takes the API stand-in off the network while it lives: every connection
// the client opens is dropped at once (a transfer failure, which counts as
// offline). end() brings it back. Test thread only.
class StandInOutage {
public:
    StandInOutage() { apiStandIn().setDroppingConnections(true); }
    ~StandInOutage() { end(); }
    StandInOutage(const StandInOutage&) = delete;
    StandInOutage& operator=(const StandInOutage&) = delete;

    // The client's network thread may still be busy with connections of the
    // outage when the test's clock jumps ahead, and Qt can hand their late
    // failures to the next request that waits. Real time would let them pass;
    // here the outage ends for the client once a request of its own, to
    // /outage-over, has come back.
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        apiStandIn().setDroppingConnections(false);
        // A path of the tests' own, not a request of the code under test.
        const UnrecordedRequests unrecorded;
        for (int attempt = 0; attempt < maxRoundTrips; ++attempt) {
            try {
                finish(ApiTransport::exchange(
                    QNetworkRequest(QUrl(apiStandIn().baseUrl() + "outage-over")), "GET", std::nullopt, std::nullopt));
                return;
            } catch (const NetworkError&) {
            }
        }
        ADD_FAILURE() << "The client's requests still fail after the outage";
    }

private:
    static constexpr int maxRoundTrips = 10;
    bool m_ended = false;
};
