#pragma once

#include "standin/github_stand_in.h"

// A GitHub stand-in that also appends every request it receives, one JSON
// object a line ({method, path, query, body}), to a file of this process in
// the folder QUILLMORE_REST_RECORD names, when it names one. CTest names one
// for every test, and a check after the others holds each recorded request to
// GitHub's REST description (rest_description_check.mjs): the record outlives
// the tests' own clearRequests().
class RecordingStandIn : public GitHubStandIn {
    Q_OBJECT

public:
    using GitHubStandIn::GitHubStandIn;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
};

// While one lives, the stand-ins leave what they receive out of the record: for
// tests that try the client's own mechanics on paths of their making.
class UnrecordedRequests {
public:
    UnrecordedRequests();
    ~UnrecordedRequests();
    UnrecordedRequests(const UnrecordedRequests&) = delete;
    UnrecordedRequests& operator=(const UnrecordedRequests&) = delete;
};
