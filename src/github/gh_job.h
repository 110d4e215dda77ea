#pragma once

#include "github/gh_run_job.h"

// The failed-check details read a job's steps from the same reply
// (repos/{repo}/actions/jobs/{id}) as every other view of a job.
using GHJob = GHRunJob;
