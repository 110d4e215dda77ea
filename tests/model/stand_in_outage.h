#pragma once

#include "support/github_stand_in.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// Takes the API stand-in off the network while it lives: it stops listening
// and drops the connections it holds, so the client's next request finds the
// port closed (a transfer failure, which counts as offline). end() brings it
// back on the same port. Test thread only.
class StandInOutage {
public:
    StandInOutage()
    {
        for (QTcpServer* server : apiStandIn().servers()) {
            server->close();
            for (QTcpSocket* socket : server->findChildren<QTcpSocket*>())
                socket->abort();
        }
    }
    ~StandInOutage() { end(); }
    StandInOutage(const StandInOutage&) = delete;
    StandInOutage& operator=(const StandInOutage&) = delete;

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        for (QTcpServer* server : apiStandIn().servers()) {
            if (!server->isListening() && !server->listen(QHostAddress::LocalHost, apiStandIn().port()))
                ADD_FAILURE() << "The stand-in could not listen again: " << server->errorString().toStdString();
        }
    }

private:
    bool m_ended = false;
};
