#pragma once

#include <QString>

#include <exception>

// One warning under "quillmore.github" for a request of ours that failed and
// that nothing else logs: "<what> failed: <the error's sentence>", `what`
// worded as "Reading the README of octo/demo". The caller's own cancellation
// is no failure and leaves no line. The sentence is the error's own, which never holds the
// token. Any thread.
void logFailure(const QString& what, const std::exception_ptr& error);
