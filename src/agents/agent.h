#pragma once

#include "platform/managed_defaults.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class ShellEnv;

// One command-line coding agent the application can drive: how it takes the
// brief, what it prints, and which arguments pre-approve commands, cap its
// spending, choose its model, keep a session, plan without editing and keep
// it safe on a fork's code. A plain value: the differences between agents are
// data and small argument builders.
//
// Builders are pure: each returns a fresh list built from its arguments alone.
// An empty std::function means the agent lacks that ability. The brief is
// always one argument, however many lines or blanks it holds, because agents
// are started with argument lists, never through a shell.
struct Agent {
    // The program looked up on PATH, the suffix of per-agent settings keys
    // ("agentArgs." + id) and the agent named in stored missions.
    QString id;
    QString name;
    // The arguments of an editing run for the brief.
    std::function<QStringList(const QString& brief)> args;
    // Standard output is a stream of JSON events, one per line.
    bool streamsJSON = false;
    // Arguments that start a new session under the id (resume false) or
    // continue it (resume true).
    std::function<QStringList(const QString& sessionId, bool resume)> session;
    // The agent runs shell commands without asking; text written by other
    // people must not reach it.
    bool runsCommands = false;
    // Arguments that pre-approve the given shell commands.
    std::function<QStringList(const QStringList& commands)> allow;
    // Arguments that cap the run's spending at the amount in US dollars.
    std::function<QStringList(double dollars)> budget;
    // Flags that choose a model; the first is the one written.
    QStringList modelFlags;
    // Takes further user messages on standard input while it runs.
    bool steerable = false;
    // The arguments of a planning run; when absent a planning run uses args.
    std::function<QStringList(const QString& brief)> planArgs;
    // Extra arguments that keep the agent from loading settings and tools from
    // the folder it works in, for a pull request whose code comes from a fork.
    // Empty: it needs none. Absent: it must not run on such code at all.
    std::optional<QStringList> onForeignCode;

    // The six agents, in the order every list of agents keeps: claude, codex,
    // gemini, crush, opencode, aider. Built once; safe from any thread.
    static const QList<Agent>& all();
    // The catalogue entry with exactly this id (case-sensitive), or none.
    static std::optional<Agent> find(const QString& id);

    // The catalogue's agents, in its order, that the organisation allows
    // (managedAllowedAgents) and whose id the login-shell PATH holds
    // (ShellEnv::which). Never throws. GUI thread (reads Defaults).
    static QCoro::Task<QList<Agent>> installed();
    // The same over another environment's PATH and another organisation's
    // keys; env must outlive the task.
    static QCoro::Task<QList<Agent>> installed(
        ShellEnv* env, const ManagedDefaults& managed = ManagedDefaults::system());

    // Identity is the id alone.
    friend bool operator==(const Agent& a, const Agent& b) { return a.id == b.id; }
};

size_t qHash(const Agent& agent, size_t seed = 0);

// Claude Code's base arguments for a permission mode ("acceptEdits" for an
// editing run, "plan" for a planning run). The brief is not among them: it
// goes to standard input as the first JSON message.
QStringList claudeArgs(const QString& permissionMode);

// The agent ids the organisation allows, from the managed key "AllowedAgents"
// of its file (never the user's own settings): see
// ManagedDefaults::allowedAgents. None: no restriction.
std::optional<QSet<QString>> managedAllowedAgents(const ManagedDefaults& managed = ManagedDefaults::system());
