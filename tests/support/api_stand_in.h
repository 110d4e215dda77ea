#pragma once

#include "standin/github_stand_in.h"

// The stand-in that plays the API host for a whole test program. The client
// reads QUILLMORE_API_ROOT once, so every test of the program shares this one
// and keeps apart from the others by its paths.
GitHubStandIn& apiStandIn();
