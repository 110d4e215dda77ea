/*
 * Builds the invented account that the demo serves, and answers two questions about a conversation
 * from its reviews and texts. `DemoSample::make` sets the user and the repositories, joins the
 * conversation lists of four repositories, hands the sample to `addTriageSample` and then sets the
 * notifications. These parts refer to each other by repository name, number, branch and title,
 * written out by hand, so a change in one place has to be followed in the others. Ages are given
 * in hours instead of dates.
 */
#include "demo_sample.h"

#include <QHash>
#include <QRegularExpression>

// Takes each reviewer's last verdict, then lets one request for changes outweigh the approvals of
// others. For #17 of tidewater the comment by `cassia-m` is passed over and the approval after it
// gives `approved`; #41 of lantern gives `changes_requested`.
QString DemoConversation::reviewDecision() const
{
    // One entry per author: `insert` replaces an earlier verdict, so `reviews` has to be in order,
    // oldest first. Someone who asked for changes and approved later counts as approving.
    QHash<QString, QString> verdicts;
    for (const DemoReview& review : reviews) {
        // A plain comment is no verdict: if it were stored, a remark after an approval would
        // replace the approval. Any other state is kept, so one that is neither of the two asked
        // for below cancels the author's earlier verdict.
        if (review.state != QLatin1String("COMMENTED"))
            verdicts.insert(review.author, review.state);
    }
    const QList<QString> states = verdicts.values();
    if (states.contains(QStringLiteral("CHANGES_REQUESTED")))
        return QStringLiteral("changes_requested");
    if (states.contains(QStringLiteral("APPROVED")))
        return QStringLiteral("approved");
    // No verdict at all, as for #23 of tidewater, whose one review is a comment.
    return {};
}

// Collects the logins from the body first and then from the comments, each once and in the order
// they appear. Reviews and line comments aren't searched. The result can hold the author, or a
// login that belongs to nobody in the sample.
QStringList DemoConversation::mentioned() const
{
    // An `@` counts at the start of the text or after whitespace, so the one inside an e-mail
    // address doesn't. A line break is whitespace too: the body of #44 of lantern has
    // `@juniper-hale` at the start of a later line and gives `juniper-hale`. The name ends at the
    // first character that isn't a letter, digit or dash, so `@otterbyte,` gives `otterbyte`.
    // Being static, the expression is built once.
    static const QRegularExpression mention(QStringLiteral("(?:^|\\s)@([A-Za-z0-9-]+)"));
    QStringList texts{body};
    for (const DemoComment& comment : comments)
        texts.append(comment.body);
    QStringList logins;
    for (const QString& text : std::as_const(texts)) {
        // The group leaves out the `@` and the whitespace before it. Two names with a single space
        // between them are both found, as a match ends before the space that follows.
        for (const QRegularExpressionMatch& match : mention.globalMatch(text)) {
            // Compared with case, so `@Otterbyte` and `@otterbyte` would be two entries.
            if (!logins.contains(match.captured(1)))
                logins.append(match.captured(1));
        }
    }
    return logins;
}

namespace {

// Owner of the three `juniper-hale/` repositories below, whose names spell the login out; a new
// login has to go into them too, and into the mentions in lantern's #39 and #44. These strings are
// set up at program start, in an order that isn't fixed between files, so `make` must not be
// called from another file's global initializer.
const QString me = QStringLiteral("juniper-hale");
// demo_members.cpp writes these four logins out again, so a person renamed here has to be renamed
// there.
const QString otter = QStringLiteral("otterbyte");
const QString cassia = QStringLiteral("cassia-m");
const QString dmitri = QStringLiteral("dmitri-vale");
const QString sol = QStringLiteral("sol-ferreira");
// The bracket ends a name for `mentioned`: `@fernwood-ci[bot]` would give `fernwood-ci`.
const QString ciBot = QStringLiteral("fernwood-ci[bot]");
const QString depsBot = QStringLiteral("fernwood-deps[bot]");

// The full names tie conversations to a repository by exact comparison, as in `recentRefs`.
// demo_pushes.cpp repeats the text of this one and of `marginalia`.
const QString tidewater = QStringLiteral("juniper-hale/tidewater");
const QString marginalia = QStringLiteral("juniper-hale/marginalia");
// Owned by somebody other than the user, so `serveMembers` gives this one and `quarry` the
// organization's members, some of them with access through a team.
const QString lantern = QStringLiteral("fernwood-labs/lantern");
const QString quarry = QStringLiteral("fernwood-labs/quarry-cli");
const QString driftwood = QStringLiteral("juniper-hale/driftwood");

// A dependency update opened by the update bot, asking the owner to review.
DemoConversation bump(const QString& repo, qint64 number, const QString& package, const QString& from,
    const QString& to, int hoursAgo, bool conflicting = false)
{
    // Going from 12.0.1 to 12.0.2, `marked` gets the branch `deps/npm/marked-12.0.2`. The target
    // version in it keeps two bumps of one package apart; with the same branch, `recentRefs` would
    // list the name twice. Created and updated have the same age, as nothing happened since. The
    // fields stand in the order in which the struct declares them, as designated initializers
    // must, and those left out keep their defaults.
    return {.repo = repo,
        .number = number,
        .isPR = true,
        .title = QStringLiteral("Bump %1 from %2 to %3").arg(package, from, to),
        .body = QStringLiteral("Bumps %1 from %2 to %3.").arg(package, from, to),
        .author = depsBot,
        .conflicting = conflicting,
        .createdHoursAgo = hoursAgo,
        .updatedHoursAgo = hoursAgo,
        .labels = {QStringLiteral("dependencies")},
        .requestedReviewers = {me},
        .checks = QStringLiteral("success"),
        .branch = QStringLiteral("deps/npm/") + package + u'-' + to,
        .diff = QStringLiteral("diff --git a/package.json b/package.json\n--- a/package.json\n+++ b/package.json\n"
                               "@@ -12,1 +12,1 @@\n-    \"%1\": \"^%2\",\n+    \"%1\": \"^%3\",\n")
                    .arg(package, from, to)};
}

// The longest of the lists: it has a reviewed, a draft, a conflicting, a merged and a stacked pull
// request, and open and closed issues. An entry without `.isPR` is an issue. The order is neither
// by number nor by age.
QList<DemoConversation> tidewaterConversations()
{
    return {
        {.repo = tidewater,
            .number = 17,
            .isPR = true,
            .title = QStringLiteral("Cache parsed front matter between builds"),
            .body = QStringLiteral("Parsing front matter was a third of an incremental build. This keeps the parsed "
                                   "header per file, keyed by its modification time and size.\n\n"
                                   "On the documentation site a rebuild after one edit drops from 1.9 s to 1.2 s."),
            .author = me,
            .createdHoursAgo = 74,
            .updatedHoursAgo = 2,
            .labels = {QStringLiteral("performance")},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("front-matter-cache"),
            .diff = QStringLiteral(R"(diff --git a/src/pages/front-matter.js b/src/pages/front-matter.js
index 3b1f0a2..8c4d9e7 100644
--- a/src/pages/front-matter.js
+++ b/src/pages/front-matter.js
@@ -1,7 +1,22 @@
+import { statSync } from "node:fs";
+
+// Parsed headers by file, each with the stamp of the version it was read from.
+const parsed = new Map();
+
 // The block between two "---" lines at the top of a page.
 export function parseFrontMatter(text) {
   const match = /^---\n([\s\S]*?)\n---\n/.exec(text);
   if (!match) return { data: {}, body: text };
   const data = Object.fromEntries(match[1].split("\n").map((line) => line.split(/:\s*/, 2)));
   return { data, body: text.slice(match[0].length) };
 }
+
+// The header of the page at `path`, parsed again only when the file changed.
+export function cachedFrontMatter(path, read) {
+  const { mtimeMs, size } = statSync(path);
+  const seen = parsed.get(path);
+  if (seen && seen.mtimeMs === mtimeMs && seen.size === size) return seen.matter;
+  const matter = parseFrontMatter(read(path));
+  parsed.set(path, { mtimeMs, size, matter });
+  return matter;
+}
diff --git a/src/site.js b/src/site.js
index 77a0c13..1e5b2f4 100644
--- a/src/site.js
+++ b/src/site.js
@@ -1,12 +1,13 @@
-import { readdir, readFile } from "node:fs/promises";
+import { readFileSync } from "node:fs";
+import { readdir } from "node:fs/promises";
 import { join } from "node:path";
 import { build } from "./build.js";
-import { parseFrontMatter } from "./pages/front-matter.js";
+import { cachedFrontMatter } from "./pages/front-matter.js";
 
 // Builds every Markdown page under `folder`/content.
 export async function buildSite(folder) {
   const content = join(folder, "content");
   const names = (await readdir(content)).filter((name) => name.endsWith(".md"));
-  const texts = await Promise.all(names.map((name) => readFile(join(content, name), "utf8")));
-  return build(texts.map((text) => parseFrontMatter(text).body));
+  const read = (path) => readFileSync(path, "utf8");
+  return build(names.map((name) => cachedFrontMatter(join(content, name), read).body));
 }
)"),
            .comments = {{cassia,
                             QStringLiteral(
                                 "Nice win. Does the cache survive a restart of the watcher, or only within one run?"),
                             30},
                {me, QStringLiteral("Only within one run for now; writing it to disk is a separate change."), 28}},
            .reviews = {{cassia, QStringLiteral("COMMENTED"), QStringLiteral("One question inline."), 30},
                {cassia, QStringLiteral("APPROVED"), QStringLiteral("Looks good, thanks!"), 3}},
            .lineComments = {{0, QStringLiteral("src/pages/front-matter.js"), 18,
                QStringLiteral("Is the size needed too? Some editors keep the time when saving.")}}},
        {.repo = tidewater,
            .number = 19,
            .title = QStringLiteral("Broken links when a page title contains a slash"),
            .body =
                QStringLiteral("A page titled `Input/Output` gets the address `/input/output/`, so the link from the "
                               "index points one folder too deep.\n\nSteps: add a page with that title and build."),
            .author = cassia,
            .createdHoursAgo = 50,
            .updatedHoursAgo = 6,
            .labels = {QStringLiteral("bug")},
            .comments = {{me, QStringLiteral("Confirmed. The slug should replace the slash instead of keeping it."),
                             40},
                {cassia, QStringLiteral("Would a dash be fine, `input-output`?"), 12},
                {otter, QStringLiteral("A dash matches what the tag pages already do."), 6}}},
        {.repo = tidewater,
            .number = 20,
            .title = QStringLiteral("Support footnotes in Markdown pages"),
            .body = QStringLiteral(
                "Long articles use footnotes a lot. Could the renderer turn `[^1]` into numbered notes at "
                "the end of the page?"),
            .author = sol,
            .createdHoursAgo = 220,
            .updatedHoursAgo = 96,
            .labels = {QStringLiteral("enhancement")},
            .comments = {{me, QStringLiteral("Yes, once the renderer moves to the new parser."), 96}}},
        {.repo = tidewater,
            .number = 21,
            .isPR = true,
            .title = QStringLiteral("Render pages in parallel"),
            .body = QStringLiteral("Work in progress: splits rendering over a pool of worker threads. Templates keep "
                                   "state between calls, so this is a draft."),
            .author = me,
            .draft = true,
            .createdHoursAgo = 30,
            .updatedHoursAgo = 22,
            .checks = QStringLiteral("pending"),
            .branch = QStringLiteral("parallel-render"),
            .diff = QStringLiteral(R"(diff --git a/src/pool.js b/src/pool.js
new file mode 100644
index 0000000..9d0e1f2
--- /dev/null
+++ b/src/pool.js
@@ -0,0 +1,19 @@
+import { Worker } from "node:worker_threads";
+import { availableParallelism } from "node:os";
+
+// Renders pages on a pool of workers. Templates keep state between calls,
+// so this is not safe yet.
+export async function renderAll(pages, theme) {
+  const size = Math.min(availableParallelism(), pages.length);
+  const workers = Array.from({ length: size }, () => new Worker(new URL("./render-worker.js", import.meta.url)));
+  const results = await Promise.all(pages.map((page, i) => ask(workers[i % size], { page, theme })));
+  await Promise.all(workers.map((worker) => worker.terminate()));
+  return results;
+}
+
+function ask(worker, message) {
+  return new Promise((resolve, reject) => {
+    worker.once("message", resolve);
+    worker.once("error", reject);
+    worker.postMessage(message);
+  });
+}
)")},
        {.repo = tidewater,
            .number = 22,
            .isPR = true,
            .title = QStringLiteral("Update pinned dependencies"),
            .body = QStringLiteral("Updates markup-lite, pinned in the lock file, to its latest patch release."),
            .author = ciBot,
            .conflicting = true,
            .createdHoursAgo = 14,
            .updatedHoursAgo = 14,
            .labels = {QStringLiteral("dependencies")},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("ci/pinned-updates"),
            .diff = QStringLiteral(R"(diff --git a/package-lock.json b/package-lock.json
index 0c1d2e3..4f5a6b7 100644
--- a/package-lock.json
+++ b/package-lock.json
@@ -4,5 +4,5 @@
   "packages": {
     "node_modules/markup-lite": {
-      "version": "0.4.2"
+      "version": "0.4.3"
     }
)")},
        {.repo = tidewater,
            .number = 15,
            .isPR = true,
            .title = QStringLiteral("Watch mode ignores editor swap files"),
            .body = QStringLiteral("Files ending in `.swp` or `~` no longer trigger a rebuild."),
            .author = me,
            .open = false,
            .merged = true,
            .createdHoursAgo = 170,
            .updatedHoursAgo = 150,
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("ignore-swap-files")},
        {.repo = tidewater,
            .number = 23,
            .isPR = true,
            .title = QStringLiteral("Keep the build cache on disk between runs"),
            .body =
                QStringLiteral("Stacked on #17: the cache it adds now survives a restart of the watcher. It is written "
                               "next to the output folder as one file and read back at start.\n\n"
                               "| Build of the docs site | main | this branch |\n"
                               "|---|---:|---:|\n"
                               "| First build | 4.8 s | 4.9 s |\n"
                               "| After a watcher restart | 4.6 s | 0.7 s |\n"
                               "| One page edited | 0.3 s | 0.3 s |\n\n"
                               "The preview deploys every push."),
            .author = otter,
            .createdHoursAgo = 20,
            .updatedHoursAgo = 1,
            .labels = {QStringLiteral("performance")},
            .requestedReviewers = {me},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("build-cache-on-disk"),
            .base = QStringLiteral("front-matter-cache"),
            .diff = QStringLiteral(R"(diff --git a/package.json b/package.json
index 2a3b4c5..6d7e8f9 100644
--- a/package.json
+++ b/package.json
@@ -5,4 +5,4 @@
   "bin": { "tidewater": "src/cli.js" },
   "scripts": { "lint": "eslint src", "test": "node --test" },
-  "dependencies": { "chokidar": "^3.6.0", "markup-lite": ">=0.4.2" }
+  "dependencies": { "atomic-scribe": "^2.0.0", "chokidar": "^3.6.0", "markup-lite": ">=0.4.2", "packrat-serial": "^1.3.1" }
 }
diff --git a/src/pages/front-matter.js b/src/pages/front-matter.js
index 8c4d9e7..a1b2c3d 100644
--- a/src/pages/front-matter.js
+++ b/src/pages/front-matter.js
@@ -1,5 +1,8 @@
-import { statSync } from "node:fs";
+import { readFileSync, statSync } from "node:fs";
+import { join } from "node:path";
+import { writeFileSync } from "atomic-scribe";
+import { pack, unpack } from "packrat-serial";
 
 // Parsed headers by file, each with the stamp of the version it was read from.
 const parsed = new Map();
 
@@ -20,3 +23,18 @@ export function cachedFrontMatter(path, read) {
   parsed.set(path, { mtimeMs, size, matter });
   return matter;
 }
+
+const cacheFile = (folder) => join(folder, ".tidewater-cache");
+
+// Reads back the headers an earlier run saved next to the output folder.
+export function loadCache(folder) {
+  try {
+    for (const [path, entry] of unpack(readFileSync(cacheFile(folder)))) parsed.set(path, entry);
+  } catch {
+    // No cache yet, or one from another version: every page is parsed again.
+  }
+}
+
+export function saveCache(folder) {
+  writeFileSync(cacheFile(folder), pack([...parsed]));
+}
)"),
            .preview = QStringLiteral("https://tidewater-pr-23.pages.dev/"),
            .dependencies = {{QStringLiteral("added"), QStringLiteral("package.json"), QStringLiteral("atomic-scribe"),
                                 QStringLiteral("2.0.0"), QStringLiteral("ISC"), {}, {}},
                {QStringLiteral("added"), QStringLiteral("package.json"), QStringLiteral("packrat-serial"),
                    QStringLiteral("1.3.1"), QStringLiteral("MIT"), QStringLiteral("moderate"),
                    QStringLiteral("Unpacking untrusted input can allocate without bound")}},
            .reviews = {{cassia, QStringLiteral("COMMENTED"), QStringLiteral("Two small things inline."), 3}},
            .lineComments = {{0, QStringLiteral("src/pages/front-matter.js"), 39,
                                 QStringLiteral(
                                     "A cache that fails to write shouldn't stop the build:\n\n"
                                     "```suggestion\n"
                                     "  try { writeFileSync(cacheFile(folder), pack([...parsed])); } catch {}\n"
                                     "```")},
                {0, QStringLiteral("src/pages/front-matter.js"), 27,
                    QStringLiteral("Could the file name be a constant?")}}},

        {.repo = tidewater,
            .number = 14,
            .title = QStringLiteral("Document the config file format"),
            .body = QStringLiteral("Every key of `tidewater.json` with its default."),
            .author = otter,
            .open = false,
            .createdHoursAgo = 400,
            .updatedHoursAgo = 290,
            .labels = {QStringLiteral("documentation")}},
    };
}

// Both open pull requests here concern the user: #41 is their own and has a request for changes,
// #44 asks for their review and mentions them. The user's answer in #41 is a comment, not a
// review, so the decision stays `changes_requested`. #39 mentions the user in a comment and not in
// its body, which `mentioned` finds because it reads both.
QList<DemoConversation> lanternConversations()
{
    return {
        {.repo = lantern,
            .number = 41,
            .isPR = true,
            .title = QStringLiteral("Flush the batch exporter on shutdown"),
            .body =
                QStringLiteral("Points collected in the last interval were lost when the agent stopped. The exporter "
                               "now flushes with a five-second deadline when it receives SIGTERM."),
            .author = me,
            .createdHoursAgo = 40,
            .updatedHoursAgo = 5,
            .labels = {QStringLiteral("bug")},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("flush-on-shutdown"),
            .diff = QStringLiteral(R"(diff --git a/exporter/batch.go b/exporter/batch.go
index 1a2b3c4..5d6e7f8 100644
--- a/exporter/batch.go
+++ b/exporter/batch.go
@@ -58,6 +58,17 @@ func (b *Batch) Add(p Point) {
 	b.points = append(b.points, p)
 }
 
+// Close sends what is left, waiting at most until the deadline.
+func (b *Batch) Close(ctx context.Context) error {
+	b.mu.Lock()
+	defer b.mu.Unlock()
+	if len(b.points) == 0 {
+		return nil
+	}
+	ctx, cancel := context.WithTimeout(ctx, 5*time.Second)
+	defer cancel()
+	return b.send(ctx, b.points)
+}
+
 func (b *Batch) send(ctx context.Context, points []Point) error {
 	body, err := encode(points)
 	if err != nil {
)"),
            .comments =
                {{otter,
                     QStringLiteral(
                         "The deadline should come from the config; five seconds is too long on small devices."),
                     8},
                    {me, QStringLiteral("Fair. I'll add `shutdown_timeout` with a default of two seconds."), 5}},
            .reviews = {{otter, QStringLiteral("CHANGES_REQUESTED"),
                QStringLiteral("Close can race with Add from the collector goroutine."), 8}},
            .lineComments = {{0, QStringLiteral("exporter/batch.go"), 62,
                QStringLiteral(
                    "Add takes the lock too, but the collector may still be running here. Stop it first?")}}},
        {.repo = lantern,
            .number = 44,
            .isPR = true,
            .title = QStringLiteral("Rework the sampling window"),
            .body = QStringLiteral(
                "Replaces the fixed ten-second window with a sliding one, so a burst right after a "
                "boundary is no longer averaged away.\n\n@juniper-hale could you look at the exporter side?"),
            .author = otter,
            .createdHoursAgo = 20,
            .updatedHoursAgo = 3,
            .labels = {QStringLiteral("enhancement")},
            .requestedReviewers = {me},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("sliding-window"),
            .diff = QStringLiteral(R"(diff --git a/sampler/window.go b/sampler/window.go
index 2b3c4d5..6e7f8a9 100644
--- a/sampler/window.go
+++ b/sampler/window.go
@@ -1,20 +1,24 @@
 package sampler
 
-// Window averages the samples of one fixed interval.
+// Window averages the samples of the last interval, sliding with each sample.
 type Window struct {
-	start time.Time
-	sum   float64
-	count int
+	span    time.Duration
+	samples []Sample
 }
 
-func (w *Window) Add(s Sample) {
-	w.sum += s.Value
-	w.count++
+func (w *Window) Add(s Sample) {
+	w.samples = append(w.samples, s)
+	cutoff := s.At.Add(-w.span)
+	for len(w.samples) > 0 && w.samples[0].At.Before(cutoff) {
+		w.samples = w.samples[1:]
+	}
 }
diff --git a/sampler/window_test.go b/sampler/window_test.go
new file mode 100644
index 0000000..a1b2c3d
--- /dev/null
+++ b/sampler/window_test.go
@@ -0,0 +1,12 @@
+package sampler
+
+func TestBurstAfterBoundaryIsKept(t *testing.T) {
+	w := Window{span: 10 * time.Second}
+	base := time.Unix(100, 0)
+	w.Add(Sample{At: base, Value: 1})
+	w.Add(Sample{At: base.Add(11 * time.Second), Value: 9})
+	if got := w.Mean(); got != 9 {
+		t.Fatalf("mean = %v, want 9", got)
+	}
+}
)"),
            .comments = {{dmitri, QStringLiteral("This should also fix the flat lines on the dashboard in #39."), 3}}},
        {.repo = lantern,
            .number = 39,
            .title = QStringLiteral("Dashboard shows gaps after the clock change"),
            .body = QStringLiteral("Since the switch to summer time every device shows a one-hour gap at 02:00."),
            .author = dmitri,
            .createdHoursAgo = 60,
            .updatedHoursAgo = 20,
            .labels = {QStringLiteral("bug")},
            .comments = {{dmitri,
                QStringLiteral("@juniper-hale the exporter sends local times here, doesn't it? "
                               "The collector looks right."),
                20}}},
        {.repo = lantern,
            .number = 40,
            .title = QStringLiteral("Memory grows when the collector loses its upstream"),
            .body =
                QStringLiteral("With the upstream down for an hour the agent reached 300 MB. Points should be dropped "
                               "past a limit."),
            .author = sol,
            .createdHoursAgo = 120,
            .updatedHoursAgo = 70,
            .labels = {QStringLiteral("bug")}},
        {.repo = lantern,
            .number = 43,
            .isPR = true,
            .title = QStringLiteral("Add a plain-text metrics endpoint"),
            .body = QStringLiteral("Serves the current values at `/metrics` for scrapers."),
            .author = cassia,
            .open = false,
            .merged = true,
            .createdHoursAgo = 130,
            .updatedHoursAgo = 100,
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("text-endpoint")},
    };
}

// A long generated pull request, to read and scroll at length: the
// completion scripts of every subcommand and the reference page they come
// from, some 4,000 lines of diff.
QString completionsDiff()
{
    // Seven groups with six verbs make 42 commands, each with the 16 options below. The lists can
    // grow or shrink without upsetting the diff, as the counts in its headers are computed from
    // them.
    const QStringList groups{QStringLiteral("jobs"), QStringLiteral("queues"), QStringLiteral("workers"),
        QStringLiteral("config"), QStringLiteral("auth"), QStringLiteral("schedules"), QStringLiteral("hooks")};
    const QStringList verbs{QStringLiteral("list"), QStringLiteral("show"), QStringLiteral("create"),
        QStringLiteral("delete"), QStringLiteral("pause"), QStringLiteral("resume")};
    // Name and description of each option, without the leading dashes and the full stop, which the
    // formats below add where they need them.
    const QList<std::pair<QString, QString>> options{{QStringLiteral("json"), QStringLiteral("Print JSON")},
        {QStringLiteral("queue"), QStringLiteral("The queue to act on")},
        {QStringLiteral("all"), QStringLiteral("Every match, not only the first")},
        {QStringLiteral("force"), QStringLiteral("Go on even when a lock is held")},
        {QStringLiteral("since"), QStringLiteral("Only what changed after this time")},
        {QStringLiteral("limit"), QStringLiteral("At most this many rows")},
        {QStringLiteral("state"), QStringLiteral("Only in this state")},
        {QStringLiteral("owner"), QStringLiteral("Only those of this user")},
        {QStringLiteral("reason"), QStringLiteral("Why, for the audit log")},
        {QStringLiteral("wait"), QStringLiteral("Block until it is done")},
        {QStringLiteral("timeout"), QStringLiteral("Give up after this many seconds")},
        {QStringLiteral("quiet"), QStringLiteral("Print nothing but errors")},
        {QStringLiteral("dry-run"), QStringLiteral("Say what would happen")},
        {QStringLiteral("config"), QStringLiteral("Read this config file")},
        {QStringLiteral("profile"), QStringLiteral("Use this profile's server")},
        {QStringLiteral("help"), QStringLiteral("Show this help")}};
    QStringList commands;
    for (const QString& group : groups) {
        for (const QString& verb : verbs)
            commands.append(group + u' ' + verb);
    }
    // Puts the diff's plus sign before a line. An empty line becomes a lone `+`, which still
    // counts as an added line.
    const auto added = [](QStringList& lines, const QString& text) { lines.append(u'+' + text); };
    // Makes the part for a file that didn't exist: the old side is `/dev/null` with `0,0`, the new
    // side has as many lines as the list. The lines must have their plus signs already. They are
    // appended after `arg` has filled in the header, so a percent sign in them is left alone.
    const auto newFile = [](const QString& path, const QStringList& lines) {
        return QStringLiteral("diff --git a/%1 b/%1\nnew file mode 100644\n--- /dev/null\n+++ b/%1\n@@ -0,0 +1,%2 @@\n")
                   .arg(path)
                   .arg(lines.size())
            + lines.join(u'\n') + u'\n';
    };
    // The one file that is changed and not added, so it has an old path and gets a hunk per
    // command from the loop below.
    QString diff = QStringLiteral("diff --git a/docs/reference.md b/docs/reference.md\n"
                                  "--- a/docs/reference.md\n+++ b/docs/reference.md\n");
    int oldLine = 1;
    int newLine = 1;
    for (const QString& command : std::as_const(commands)) {
        // The heading and the empty line after it are context: they begin with a space and count
        // on both sides.
        QStringList hunk{u' ' + QStringLiteral("## quarry ") + command, QStringLiteral(" ")};
        for (const auto& [name, what] : options) {
            // The first dash marks the line as removed; the second belongs to the old page's list
            // item.
            hunk.append(QStringLiteral("-- `--%1`: %2.").arg(name, what));
        }
        // Each removed line comes back as three: the option, its description and the shells.
        // `after` below counts on exactly three.
        for (const auto& [name, what] : options) {
            hunk.append(QStringLiteral("+- `--%1`").arg(name));
            hunk.append(QStringLiteral("+  %1.").arg(what));
            hunk.append(QStringLiteral("+  Completes in bash, zsh and fish."));
        }
        // The old side has two context lines and 16 removed ones, 18 in all; the new side has the
        // same two and 3 * 16 = 48 added ones, 50 in all. A reader of the diff finds the end of a
        // hunk by these numbers, so they must follow any change to the lines above.
        const int before = 2 + int(options.size());
        const int after = 2 + 3 * int(options.size());
        // Each `arg` fills the lowest marker left, so the order is old start, old count, new
        // start, new count. The first two headers are `@@ -1,18 +1,50 @@` and `@@ -23,18 +55,50
        // @@`.
        diff += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n").arg(oldLine).arg(before).arg(newLine).arg(after)
            + hunk.join(u'\n') + u'\n';
        // Steps over the hunk and four unchanged lines that the diff leaves out: 1 + 18 + 4 = 23
        // on the old side and 1 + 50 + 4 = 55 on the new. Being unchanged, the gap has to be the
        // same on both sides.
        oldLine += before + 4;
        newLine += after + 4;
    }
    // The `case` joins the second and third word of the command line with a dash, so `quarry jobs
    // list` looks for `jobs-list`, the form `key` has below.
    QStringList bash{QStringLiteral("_quarry() {"), QStringLiteral("    local cur=${COMP_WORDS[COMP_CWORD]}"),
        QStringLiteral("    case \"${COMP_WORDS[1]}-${COMP_WORDS[2]}\" in")};
    // zsh looks for `#compdef` on the first line of a completion file, so nothing may go before
    // it.
    QStringList zsh{QStringLiteral("#compdef quarry"), QString()};
    QStringList fish{QStringLiteral("complete -c quarry -f")};
    for (const QString& command : std::as_const(commands)) {
        // `replace` changes the string it's called on, so it gets a copy; `jobs list` becomes
        // `jobs-list`.
        const QString key = QString(command).replace(u' ', u'-');
        // The words bash offers, `--json --queue --all` and so on, joined with spaces for
        // `compgen`.
        QStringList names;
        for (const auto& option : options)
            names.append(QStringLiteral("--") + option.first);
        // One branch of the `case`, four lines per command. With three lines before the loop and
        // three after it, the bash file comes to 3 + 42 * 4 + 3 = 174 lines, the count `newFile`
        // puts in its header.
        for (const QString& line : {QStringLiteral("        %1)").arg(key),
                 QStringLiteral("            COMPREPLY=( $(compgen -W \"%1\" -- \"$cur\") )").arg(names.join(u' ')),
                 QStringLiteral("            return 0"), QStringLiteral("            ;;")})
            bash.append(line);
        zsh.append(QStringLiteral("_quarry_%1() {").arg(QString(key).replace(u'-', u'_')));
        zsh.append(QStringLiteral("  _arguments \\"));
        for (const auto& [name, what] : options) {
            // The backslash carries the `_arguments` call on to the next line, so one of these
            // can't be its last line; the `*::argument` line after the loop ends it.
            zsh.append(QStringLiteral("    '--%1[%2]' \\").arg(name, what));
            // What follows the first space is the verb: `list` from `jobs list`. fish gets one
            // line per command and option, 42 * 16 = 672 besides its first line.
            fish.append(QStringLiteral("complete -c quarry -n '__fish_seen_subcommand_from %1' -l %2 -d '%3'")
                            .arg(command.section(u' ', 1), name, what));
        }
        zsh.append(QStringLiteral("    '*::argument:_files'"));
        zsh.append(QStringLiteral("}"));
    }
    // Closes the `case` and the function opened before the loop, then ties the function to the
    // command.
    bash.append(QStringLiteral("    esac"));
    bash.append(QStringLiteral("}"));
    bash.append(QStringLiteral("complete -F _quarry quarry"));
    // Filled only now that the scripts are complete, so the code above deals with plain script
    // text and the plus signs come in at one place.
    QStringList bashLines, zshLines, fishLines;
    for (const QString& line : std::as_const(bash))
        added(bashLines, line);
    for (const QString& line : std::as_const(zsh))
        added(zshLines, line);
    for (const QString& line : std::as_const(fish))
        added(fishLines, line);
    // The parts need no separator, because each ends with a line break and the next begins with
    // its own `diff --git` line.
    return diff + newFile(QStringLiteral("completions/quarry.bash"), bashLines)
        + newFile(QStringLiteral("completions/_quarry"), zshLines)
        + newFile(QStringLiteral("completions/quarry.fish"), fishLines);
}

QList<DemoConversation> quarryConversations()
{
    // No comment or review is newer than `updatedHoursAgo` of its entry, here and in the other
    // lists, since a remark counts as an update: #90 has a comment 24 hours old and was updated 24
    // hours ago. #86 is still open because #92, which says it closes it, isn't merged. The diff of
    // #92 is built anew for each call.
    return {
        {.repo = quarry,
            .number = 88,
            .isPR = true,
            .title = QStringLiteral("Add --json output to `quarry jobs list`"),
            .body = QStringLiteral("Scripts can now read the job list without parsing the table."),
            .author = me,
            .createdHoursAgo = 26,
            .updatedHoursAgo = 4,
            .checks = QStringLiteral("failure"),
            .failure = {.path = QStringLiteral("quarry/commands/jobs.py"),
                .line = 20,
                .message = QStringLiteral("E501 Line too long (106 > 100)"),
                .output = {QStringLiteral("ruff check quarry tests"),
                    QStringLiteral("quarry/commands/jobs.py:20:101: E501 Line too long (106 > 100)"),
                    QStringLiteral("Found 1 error."), QStringLiteral("make: *** [Makefile:4: lint] Error 1")}},
            .branch = QStringLiteral("jobs-list-json"),
            .diff = QStringLiteral(R"(diff --git a/quarry/commands/jobs.py b/quarry/commands/jobs.py
index 4c5d6e7..8f9a0b1 100644
--- a/quarry/commands/jobs.py
+++ b/quarry/commands/jobs.py
@@ -1,4 +1,5 @@
 import click
+import json
 
 from quarry.client import Client
 from quarry.table import print_table
@@ -12,6 +13,10 @@ def jobs():
 
 @jobs.command("list")
-def list_jobs():
+@click.option("--json", "as_json", is_flag=True, help="Print the jobs as JSON.")
+def list_jobs(as_json):
     """List the jobs of the current queue."""
     rows = Client.from_config().jobs()
-    print_table(rows, columns=["id", "state", "queued"])
+    if as_json:
+        click.echo(json.dumps([row._asdict() for row in rows], indent=2, default=str, ensure_ascii=False))
+    else:
+        print_table(rows, columns=["id", "state", "queued"])
)"),
            .comments = {{ciBot,
                QStringLiteral("lint: `quarry/commands/jobs.py:20` line too long (106 > 100 characters)."), 4}}},
        {.repo = quarry,
            .number = 92,
            .isPR = true,
            .title = QStringLiteral("Shell completions for every subcommand"),
            .body = QStringLiteral("Generated from the reference page, which now lists each option on its own. "
                                   "Closes #86."),
            .author = dmitri,
            .createdHoursAgo = 40,
            .updatedHoursAgo = 30,
            .labels = {QStringLiteral("enhancement")},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("completions"),
            .diff = completionsDiff()},
        {.repo = quarry,
            .number = 90,
            .title = QStringLiteral("Retries ignore the configured back-off"),
            .body = QStringLiteral("`retry_backoff = 30` in the config has no effect: failed jobs are retried after "
                                   "one second every time."),
            .author = sol,
            .createdHoursAgo = 34,
            .updatedHoursAgo = 24,
            .labels = {QStringLiteral("bug")},
            .assignees = {me},
            .comments = {{cassia,
                QStringLiteral("The client reads `retry-backoff` with a dash; the docs say underscore."), 24}}},
        {.repo = quarry,
            .number = 86,
            .title = QStringLiteral("Shell completion for job names"),
            .body = QStringLiteral(
                "Completing `quarry jobs cancel <TAB>` with the ids of running jobs would save a lookup."),
            .author = dmitri,
            .createdHoursAgo = 300,
            .updatedHoursAgo = 180,
            .labels = {QStringLiteral("enhancement")}},
        {.repo = quarry,
            .number = 85,
            .isPR = true,
            .title = QStringLiteral("Switch config parsing to a new library"),
            .body = QStringLiteral("Superseded by the smaller fix in #87."),
            .author = otter,
            .open = false,
            .createdHoursAgo = 350,
            .updatedHoursAgo = 200,
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("config-parser")},
    };
}

// Three updates by the bot follow the written entries, 9, 8 and 7 hours old, so the higher number
// is the newer one. The last passes `true` to be shown as conflicting.
QList<DemoConversation> marginaliaConversations()
{
    // The branch `tag-index` of #6 must differ from the pushed branches of this repository in
    // demo_pushes.cpp, such as `tag-autocomplete`. With an equal name `recentRefs` would add no
    // entry for the pull request but count it at the pushed branch.
    return {
        {.repo = marginalia,
            .number = 6,
            .isPR = true,
            .title = QStringLiteral("Add a tag index page"),
            .body = QStringLiteral("Lists every tag with the notes that carry it, newest first."),
            .author = otter,
            .createdHoursAgo = 44,
            .updatedHoursAgo = 10,
            .labels = {QStringLiteral("enhancement")},
            .checks = QStringLiteral("success"),
            .branch = QStringLiteral("tag-index"),
            .diff = QStringLiteral(R"(diff --git a/src/pages/tags.ts b/src/pages/tags.ts
new file mode 100644
index 0000000..b2c3d4e
--- /dev/null
+++ b/src/pages/tags.ts
@@ -0,0 +1,9 @@
+import { Note } from "../note";
+
+export function tagIndex(notes: Note[]): Map<string, Note[]> {
+  const index = new Map<string, Note[]>();
+  for (const note of [...notes].sort((a, b) => b.date.getTime() - a.date.getTime())) {
+    for (const tag of note.tags) index.set(tag, [...(index.get(tag) ?? []), note]);
+  }
+  return index;
+}
)")},
        {.repo = marginalia,
            .number = 5,
            .title = QStringLiteral("Search ignores accented letters"),
            .body = QStringLiteral("Searching for `cafe` does not find notes that spell it with an accent."),
            .author = me,
            .open = false,
            .createdHoursAgo = 500,
            .updatedHoursAgo = 420,
            .labels = {QStringLiteral("bug")}},
        bump(marginalia, 7, QStringLiteral("marked"), QStringLiteral("12.0.1"), QStringLiteral("12.0.2"), 9),
        bump(marginalia, 8, QStringLiteral("vite"), QStringLiteral("5.2.8"), QStringLiteral("5.2.11"), 8),
        bump(marginalia, 9, QStringLiteral("typescript"), QStringLiteral("5.4.3"), QStringLiteral("5.4.5"), 7, true),
    };
}

}

DemoSample DemoSample::make()
{
    DemoSample sample;
    sample.login = me;
    sample.name = QStringLiteral("Juniper Hale");
    // The ids must differ, as `serveReleases` derives release ids and tag hashes from them: 101
    // gives release ids from 10150, 102 from 10250. The values go in by position, so a field added
    // in the middle of `DemoRepo` would shift those after it.
    sample.repos = {
        {101, tidewater, QStringLiteral("Static site generator with incremental rebuilds"),
            QStringLiteral("JavaScript"), 2, true},
        {102, lantern, QStringLiteral("Lightweight metrics collector for edge devices"), QStringLiteral("Go"), 3, true},
        {103, quarry, QStringLiteral("Command-line client for the Quarry job queue"), QStringLiteral("Python"), 4,
            false},
        {104, marginalia, QStringLiteral("Notes and bookmarks kept as plain Markdown"), QStringLiteral("TypeScript"),
            10, true},
        {105, driftwood, QStringLiteral("Tide tables for the terminal"), QString(), 1, true, true, {}, {}, {}, true},
    };
    // Joined repository by repository and not sorted; a new list has to be added here to become
    // part of the sample.
    sample.conversations =
        tidewaterConversations() + lanternConversations() + quarryConversations() + marginaliaConversations();
    // Runs once the repositories and conversations are there, and before the notifications, whose
    // assignment below replaces the whole list.
    addTriageSample(sample);
    // An entry about a pull request or issue repeats that conversation's title and repository,
    // ends with its kind and number, and has the age of its `updatedHoursAgo`: #44 of lantern was
    // updated 3 hours ago, and so 9001 has a 3. The workflow run, 9002, names no such subject and
    // has `std::nullopt` there. The entries with `true` come first, and both groups run from
    // newest to oldest.
    sample.notifications = {
        {QStringLiteral("9001"), QStringLiteral("review_requested"), true, 3, QStringLiteral("PullRequest"),
            QStringLiteral("Rework the sampling window"), lantern, QStringLiteral("pulls/44")},
        {QStringLiteral("9002"), QStringLiteral("ci_activity"), true, 4, QStringLiteral("CheckSuite"),
            QStringLiteral("CI workflow run failed for jobs-list-json branch"), quarry, std::nullopt},
        {QStringLiteral("9003"), QStringLiteral("comment"), true, 6, QStringLiteral("Issue"),
            QStringLiteral("Broken links when a page title contains a slash"), tidewater, QStringLiteral("issues/19")},
        {QStringLiteral("9004"), QStringLiteral("mention"), true, 20, QStringLiteral("Issue"),
            QStringLiteral("Dashboard shows gaps after the clock change"), lantern, QStringLiteral("issues/39")},
        {QStringLiteral("9005"), QStringLiteral("assign"), true, 24, QStringLiteral("Issue"),
            QStringLiteral("Retries ignore the configured back-off"), quarry, QStringLiteral("issues/90")},
        {QStringLiteral("9006"), QStringLiteral("author"), false, 5, QStringLiteral("PullRequest"),
            QStringLiteral("Flush the batch exporter on shutdown"), lantern, QStringLiteral("pulls/41")},
        {QStringLiteral("9007"), QStringLiteral("subscribed"), false, 50, QStringLiteral("Release"),
            QStringLiteral("v0.9.0"), lantern, QStringLiteral("releases/5501")},
        {QStringLiteral("9008"), QStringLiteral("state_change"), false, 150, QStringLiteral("PullRequest"),
            QStringLiteral("Watch mode ignores editor swap files"), tidewater, QStringLiteral("pulls/15")},
    };
    return sample;
}
