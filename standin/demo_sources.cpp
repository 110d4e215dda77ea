/*
 * Makes up the files and the commit history of the demo's repositories. demoSources and
 * demoHistory both choose one of four projects by the repository's language, with the JavaScript
 * one as the fallback, so their tests must stay in step. Short files are written out as literals,
 * while long ones are generated from tables of names so that they have a realistic length. The
 * patches in the histories quote lines of those files, so a change to a file's text or to a
 * generator usually needs the same change in the matching history. Nothing is cached between calls
 * except a few constant texts.
 */
#include "demo_sources.h"

#include "demo_avatar.h"

#include <QStringList>

// The extension that fits the tree demoSources gives for the same language. Names are compared
// exactly, with their capitals, and whatever is not listed gets "js", just as demoSources falls
// back to the JavaScript project: "Rust" and an empty language both give "js".
QString sourceExtension(const QString& language)
{
    if (language == QLatin1String("Go"))
        return QStringLiteral("go");
    if (language == QLatin1String("Python"))
        return QStringLiteral("py");
    if (language == QLatin1String("TypeScript"))
        return QStringLiteral("ts");
    return QStringLiteral("js");
}

namespace {

// Turns a list of lines into a file's bytes in UTF-8, with a line break after the last line too.
// An empty entry becomes a blank line, which is how the generators space their output: "a", "" and
// "b" give "a\n\nb\n".
QByteArray joined(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

// Raises the first letter and leaves the rest alone, so "move line up" becomes "Move line up". An
// empty word stays empty.
QString capitalised(const QString& word) { return word.left(1).toUpper() + word.mid(1); }

// "cpu_user" → "CpuUser".
QString camel(const QString& snake)
{
    // An empty part, as between two underscores, adds nothing to the name. The Go generator uses
    // this for a function's declaration and for its entry in the map, so both come out alike.
    QString name;
    for (const QString& part : snake.split(u'_'))
        name += capitalised(part);
    return name;
}

// The README shared by the four projects. The template adds the full stop after the description
// and the line break after the layout, so neither should bring its own. The install text goes into
// a shell block and may have several lines, and the layout must consist of Markdown list items,
// because two more items follow it directly.
QByteArray readme(const DemoRepo& repo, const QString& install, const QString& layout)
{
    // What follows the first slash, without the owner: "owner/lantern" gives "lantern".
    const QString name = repo.fullName.section(u'/', 1);
    // The four values are filled in by one call and not by a chain of them, so a "%1" that happens
    // to stand in a description is left as it is and not taken for a placeholder.
    return QStringLiteral("# %1\n\n%2.\n\n## Getting started\n\n```sh\n%3\n```\n\n## Layout\n\n%4\n"
                          "- `docs/` the guides\n- `assets/` pictures\n\n![logo](assets/logo.png)\n\n"
                          "Released under the MIT licence.\n")
        .arg(name, repo.description, install, layout)
        .toUtf8();
}

// The same LICENSE file for the four projects; the README's last line names this licence too.
const QByteArray licence = QByteArrayLiteral(
    "MIT License\n\nCopyright (c) 2026 Juniper Hale\n\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software.\n");

// ---- tidewater: a static-site builder in JavaScript ----

// The renderers of Markdown's kinds of nodes, a few hundred lines.
QByteArray tidewaterRender()
{
    // The ending of each function's name and the HTML tag it writes. The table is walked twice,
    // once for the functions and once for the lookup object, so a kind added here appears in both.
    // Its 28 rows, at seven lines each, make up most of the 247 lines of the file.
    const QList<std::pair<const char*, const char*>> kinds{{"Paragraph", "p"}, {"Emphasis", "em"}, {"Strong", "strong"},
        {"InlineCode", "code"}, {"Blockquote", "blockquote"}, {"List", "ul"}, {"OrderedList", "ol"}, {"ListItem", "li"},
        {"Table", "table"}, {"TableRow", "tr"}, {"TableCell", "td"}, {"TableHeader", "th"}, {"Heading1", "h1"},
        {"Heading2", "h2"}, {"Heading3", "h3"}, {"Heading4", "h4"}, {"Heading5", "h5"}, {"Heading6", "h6"},
        {"Deleted", "del"}, {"Superscript", "sup"}, {"Subscript", "sub"}, {"Highlight", "mark"}, {"Details", "details"},
        {"Summary", "summary"}, {"Figure", "figure"}, {"Caption", "figcaption"}, {"Abbreviation", "abbr"},
        {"Keyboard", "kbd"}};
    // The fixed head of the file. The generated functions call attributes and renderChildren, so
    // those names must not change here alone. The "${...}" parts belong to JavaScript's template
    // strings and pass through untouched.
    QStringList lines{QStringLiteral("// Turns a page's parsed Markdown into HTML, one function per kind of node."),
        QString(),
        QStringLiteral("const escapeHtml = (text) => text.replace(/[&<>\"]/g, (c) => `&#${c.charCodeAt(0)};`);"),
        QString(), QStringLiteral("function attributes(node) {"),
        QStringLiteral("  const id = node.id ? ` id=\"${escapeHtml(node.id)}\"` : \"\";"),
        QStringLiteral("  const classes = node.classes?.length ? ` class=\"${node.classes.join(\" \")}\"` : \"\";"),
        QStringLiteral("  return id + classes;"), QStringLiteral("}"), QString(),
        QStringLiteral("function renderChildren(node, context) {"),
        QStringLiteral("  return node.children.map((child) => renderNode(child, context)).join(\"\");"),
        QStringLiteral("}"), QString()};
    // One function per row, with a comment before it and a blank line after it. The row
    // "Emphasis", "em" gives renderEmphasis, which wraps the children in <em> and returns an empty
    // string when they render to nothing, unless context.keepEmpty is set.
    for (const auto& [kind, tag] : kinds) {
        lines << QStringLiteral("// <%1>, around the node's children; dropped when empty unless the page keeps blanks.")
                     .arg(QLatin1String(tag));
        lines << QStringLiteral("export function render%1(node, context) {").arg(QLatin1String(kind));
        lines << QStringLiteral("  const inner = renderChildren(node, context);");
        lines << QStringLiteral("  if (inner === \"\" && !context.keepEmpty) return \"\";");
        // The one argument fills both places of %1, so the opening and the closing tag cannot
        // differ.
        lines << QStringLiteral("  return `<%1${attributes(node)}>${inner}</%1>`;").arg(QLatin1String(tag));
        lines << QStringLiteral("}") << QString();
    }
    lines << QStringLiteral("const renderers = {");
    // The key is the kind with a small first letter, the value the function made above:
    // "InlineCode" gives "inlineCode: renderInlineCode,". These keys are the node types that
    // renderNode can look up, so lowering the first letter in another way would leave nodes
    // without a renderer.
    for (const auto& [kind, tag] : kinds)
        lines << QStringLiteral("  %1: render%2,")
                     .arg(QString::fromLatin1(kind).left(1).toLower() + QString::fromLatin1(kind).mid(1),
                         QLatin1String(kind));
    lines << QStringLiteral("};") << QString();
    // Text nodes are answered before the lookup, because the table has no row for them and they
    // would otherwise end in the error. They are also the place where a page's text is escaped.
    // The error names the page, so that an unknown node type can be traced to its source.
    lines << QStringLiteral("export function renderNode(node, context) {")
          << QStringLiteral("  if (node.type === \"text\") return escapeHtml(node.value);")
          << QStringLiteral("  const render = renderers[node.type];")
          << QStringLiteral("  if (!render) throw new Error(`${context.page.path}: no renderer for ${node.type}`);")
          << QStringLiteral("  return render(node, context);") << QStringLiteral("}");
    return joined(lines);
}

// The titles the slug tests run over, one a line: ten thousand, so that the
// editor has a long file to open.
QByteArray tidewaterTitles()
{
    // The topics carry what a slug has to deal with: a slash, an ampersand, spaces and capitals.
    // "Tags & categories (part 4)" becomes "tags-categories-part-4", while "Input/Output (part 7)"
    // keeps its slash as "input/output-part-7".
    static const QStringList topics{QStringLiteral("Input/Output"), QStringLiteral("Getting started"),
        QStringLiteral("Front matter"), QStringLiteral("Watch mode"), QStringLiteral("Tags & categories"),
        QStringLiteral("Drafts"), QStringLiteral("Deploying to a subfolder")};
    QStringList lines;
    // The count starts at 1, so the first line takes the second topic, "Getting started (part 1)",
    // and "Input/Output" first comes up at 7. The last line is "Tags & categories (part 10000)",
    // since 10000 leaves 4 when divided by 7. The number makes each line different although the
    // topics repeat.
    for (int i = 1; i <= 10000; ++i)
        lines << QStringLiteral("%1 (part %2)").arg(topics.at(i % topics.size())).arg(i);
    return joined(lines);
}

// The JavaScript project, as paths from the root of the repository with the bytes of each file.
// The README takes its title and description from the repository, but the other texts have the
// project's name written in. The scripts import one another by path: cli.js needs watch.js and
// site.js, and site.js needs build.js and pages/front-matter.js. Renaming a file here means
// changing those imports and tidewaterHistory as well. Each call builds the generated files again.
QList<DemoFile> tidewaterFiles(const DemoRepo& repo)
{
    // The contents are source code inside C++ strings, so a backslash meant for the file is
    // written twice: "\\n" in front-matter.js arrives as \n in its regular expression, while a
    // single "\n" ends a line of the file.
    return {
        {QStringLiteral("README.md"),
            readme(repo, QStringLiteral("npm install --global tidewater\ntidewater build"),
                QStringLiteral("- `src/` the builder, with `src/pages/` for addresses and front matter"))},
        {QStringLiteral("LICENSE"), licence},
        {QStringLiteral("package.json"),
            QByteArrayLiteral("{\n  \"name\": \"tidewater\",\n  \"version\": \"0.9.0\",\n  \"type\": \"module\",\n"
                              "  \"bin\": { \"tidewater\": \"src/cli.js\" },\n"
                              "  \"scripts\": { \"lint\": \"eslint src\", \"test\": \"node --test\" },\n"
                              "  \"dependencies\": { \"chokidar\": \"^3.6.0\", \"markup-lite\": \">=0.4.2\" }\n}\n")},
        {QStringLiteral("package-lock.json"),
            QByteArrayLiteral("{\n  \"name\": \"tidewater\",\n  \"lockfileVersion\": 3,\n  \"packages\": {\n"
                              "    \"node_modules/markup-lite\": {\n      \"version\": \"0.5.0\"\n    }\n  }\n}\n")},
        {QStringLiteral(".gitignore"), QByteArrayLiteral("node_modules/\n_site/\n.tidewater-cache\n")},
        {QStringLiteral("src/build.js"),
            QByteArrayLiteral("export function build(pages) {\n  return pages.map((page) => page.trim());\n}\n")},
        {QStringLiteral("src/cache.js"),
            QByteArrayLiteral(
                "// Rendered pages by path, for one run of the watcher.\nconst rendered = new Map();\n\n"
                "export function cached(page, render) {\n  return rendered.get(page.path) ?? render(page);\n}\n")},
        {QStringLiteral("src/cli.js"),
            QByteArrayLiteral(
                "#!/usr/bin/env node\nimport { watch } from \"./watch.js\";\nimport { buildSite } from \"./site.js\";\n\n"
                "const [command = \"build\", ...options] = process.argv.slice(2);\n"
                "if (command === \"build\") await buildSite(process.cwd());\n"
                "if (command === \"build\" && options.includes(\"--watch\")) watch(process.cwd());\n"
                "else if (command !== \"build\") console.error(`tidewater: unknown command ${command}`);\n")},
        {QStringLiteral("src/render.js"), tidewaterRender()},
        {QStringLiteral("src/site.js"),
            QByteArrayLiteral(
                "import { readdir, readFile } from \"node:fs/promises\";\nimport { join } from \"node:path\";\n"
                "import { build } from \"./build.js\";\nimport { parseFrontMatter } from \"./pages/front-matter.js\";\n\n"
                "// Builds every Markdown page under `folder`/content.\nexport async function buildSite(folder) {\n"
                "  const content = join(folder, \"content\");\n"
                "  const names = (await readdir(content)).filter((name) => name.endsWith(\".md\"));\n"
                "  const texts = await Promise.all(names.map((name) => readFile(join(content, name), \"utf8\")));\n"
                "  return build(texts.map((text) => parseFrontMatter(text).body));\n}\n")},
        {QStringLiteral("src/watch.js"),
            QByteArrayLiteral(
                "import chokidar from \"chokidar\";\nimport { buildSite } from \"./site.js\";\n\n"
                "// Editors' swap files and backups never start a rebuild.\n"
                "const ignored = [/\\.swp$/, /~$/, /(^|\\/)\\.#/];\n\n"
                "export function watch(folder) {\n"
                "  chokidar.watch(folder, { ignored, ignoreInitial: true }).on(\"all\", () => buildSite(folder));\n}\n")},
        {QStringLiteral("src/pages/front-matter.js"),
            QByteArrayLiteral(
                "// The block between two \"---\" lines at the top of a page.\n"
                "export function parseFrontMatter(text) {\n"
                "  const match = /^---\\n([\\s\\S]*?)\\n---\\n/.exec(text);\n"
                "  if (!match) return { data: {}, body: text };\n"
                "  const data = Object.fromEntries(match[1].split(\"\\n\").map((line) => line.split(/:\\s*/, 2)));\n"
                "  return { data, body: text.slice(match[0].length) };\n}\n")},
        {QStringLiteral("src/pages/slug.js"),
            QByteArrayLiteral(
                "// The address part of a page title: lower case, words joined by dashes.\n"
                "export function slug(title) {\n"
                "  return title.toLowerCase().trim().replace(/[^a-z0-9/]+/g, \"-\").replace(/^-|-$/g, \"\");\n}\n")},
        {QStringLiteral("docs/guide.md"),
            QByteArrayLiteral(
                "# Guide\n\nPut pages in `content/`, run `tidewater build`, and open `_site/index.html`.\n\n"
                "`tidewater build --watch` rebuilds the pages whose sources change.\n")},
        {QStringLiteral("docs/configuration.md"),
            QByteArrayLiteral(
                "# Configuration\n\n`tidewater.json` in the site folder:\n\n"
                "| key | default | meaning |\n|---|---|---|\n| `output` | `_site` | where pages are written |\n"
                "| `drafts` | `false` | build pages marked as drafts |\n")},
        {QStringLiteral("data/titles.txt"), tidewaterTitles()},
        {QStringLiteral("assets/logo.png"), demoAvatarPng(QStringLiteral("tidewater"))},
    };
}

// ---- lantern: a metrics collector in Go ----

QByteArray lanternReaders()
{
    // Each metric with the kernel file it is read from. The name in snake case is used three ways:
    // as the field asked of the source, as the name of the point, and, through camel, as part of
    // the function's name. It must therefore be unique, or the Go file would declare a function
    // twice.
    const QList<std::pair<const char*, const char*>> metrics{{"cpu_user", "/proc/stat"}, {"cpu_system", "/proc/stat"},
        {"cpu_idle", "/proc/stat"}, {"cpu_iowait", "/proc/stat"}, {"mem_total", "/proc/meminfo"},
        {"mem_free", "/proc/meminfo"}, {"mem_cached", "/proc/meminfo"}, {"swap_used", "/proc/meminfo"},
        {"disk_read_bytes", "/proc/diskstats"}, {"disk_write_bytes", "/proc/diskstats"},
        {"net_rx_bytes", "/proc/net/dev"}, {"net_tx_bytes", "/proc/net/dev"}, {"net_rx_errors", "/proc/net/dev"},
        {"net_tx_errors", "/proc/net/dev"}, {"load_one", "/proc/loadavg"}, {"load_five", "/proc/loadavg"},
        {"load_fifteen", "/proc/loadavg"}, {"procs_running", "/proc/stat"}, {"procs_blocked", "/proc/stat"},
        {"open_files", "/proc/sys/fs/file-nr"}, {"uptime_seconds", "/proc/uptime"},
        {"entropy_available", "/proc/sys/kernel/random/entropy_avail"}, {"context_switches", "/proc/stat"},
        {"interrupts", "/proc/stat"}, {"forks", "/proc/stat"}};
    QStringList lines{QStringLiteral("package collector"), QString(), QStringLiteral("import \"fmt\""), QString(),
        QStringLiteral(
            "// The readers of the device's own metrics, one per metric, each reading one field of the kernel's files."),
        QString()};
    for (const auto& [metric, file] : metrics) {
        const QString name = QLatin1String(metric);
        // Nine lines per metric: "cpu_user" gives readCpuUser, which asks for that field of
        // /proc/stat. The "%w" in the error text is not a placeholder to Qt, which looks for
        // digits after the percent sign, so it reaches the Go code, where it wraps the error. That
        // text thus becomes "cpu_user: %w".
        lines << QStringLiteral("// read%1 reads %2 from %3.").arg(camel(name), name, QLatin1String(file))
              << QStringLiteral("func read%1(src Source) (Point, error) {").arg(camel(name))
              << QStringLiteral("\tvalue, err := src.Field(\"%1\", \"%2\")").arg(QLatin1String(file), name)
              << QStringLiteral("\tif err != nil {")
              << QStringLiteral("\t\treturn Point{}, fmt.Errorf(\"%1: %w\", err)").arg(name) << QStringLiteral("\t}")
              << QStringLiteral("\treturn Point{Name: \"%1\", Value: value, At: src.Now()}, nil").arg(name)
              << QStringLiteral("}") << QString();
    }
    // The map comes after the functions and is filled by a second walk over the table, with lines
    // such as "cpu_user": readCpuUser. The comma after the last entry is needed, since Go demands
    // one when the closing brace stands on its own line.
    lines << QStringLiteral("// Readers lists every reader by its metric's name.")
          << QStringLiteral("var Readers = map[string]func(Source) (Point, error){");
    for (const auto& [metric, file] : metrics)
        lines << QStringLiteral("\t\"%1\": read%2,").arg(QLatin1String(metric), camel(QLatin1String(metric)));
    lines << QStringLiteral("}");
    return joined(lines);
}

// The Go project. The module path is written in go.mod, in the import of main.go and in the
// README's install command; the three must agree, because Go finds the collector package by the
// path that go.mod declares. The sources are indented with tabs, as is usual in Go.
QList<DemoFile> lanternFiles(const DemoRepo& repo)
{
    return {
        {QStringLiteral("README.md"),
            readme(repo,
                QStringLiteral(
                    "go install github.com/fernwood-labs/lantern/cmd/lantern@latest\nlantern -config lantern.yaml"),
                QStringLiteral(
                    "- `cmd/lantern/` the agent\n- `collector/` what is read on the device\n- `exporter/` where it is sent"))},
        {QStringLiteral("LICENSE"), licence},
        {QStringLiteral("go.mod"),
            QByteArrayLiteral(
                "module github.com/fernwood-labs/lantern\n\ngo 1.22\n\nrequire gopkg.in/yaml.v3 v3.0.1\n")},
        {QStringLiteral(".gitignore"), QByteArrayLiteral("/lantern\n/dist\n*.log\n")},
        {QStringLiteral("cmd/lantern/main.go"),
            QByteArrayLiteral(
                "package main\n\nimport (\n\t\"log\"\n\n\t\"github.com/fernwood-labs/lantern/collector\"\n)\n\n"
                "func main() {\n\tif err := collector.Run(); err != nil {\n\t\tlog.Fatal(err)\n\t}\n}\n")},
        {QStringLiteral("collector/readers.go"), lanternReaders()},
        {QStringLiteral("exporter/batch.go"),
            QByteArrayLiteral(
                "package exporter\n\nimport \"sync\"\n\n// Batch holds points until the next send.\n"
                "type Batch struct {\n\tmu     sync.Mutex\n\tpoints []Point\n}\n\n"
                "func (b *Batch) Add(p Point) {\n\tb.mu.Lock()\n\tdefer b.mu.Unlock()\n\tb.points = append(b.points, p)\n}\n")},
        {QStringLiteral("sampler/window.go"),
            QByteArrayLiteral(
                "package sampler\n\n// Window averages the samples of one fixed interval.\ntype Window struct {\n"
                "\tstart time.Time\n\tsum   float64\n\tcount int\n}\n")},
        {QStringLiteral("docs/guide.md"),
            QByteArrayLiteral(
                "# Guide\n\nRun `lantern -config lantern.yaml`; points go to the exporter every ten seconds.\n")},
        {QStringLiteral("docs/devices.md"),
            QByteArrayLiteral("# Devices\n\nTested on ARMv7 and ARM64 boards with 256 MB of memory or more.\n")},
        {QStringLiteral("assets/logo.png"), demoAvatarPng(QStringLiteral("lantern"))},
    };
}

// ---- quarry-cli: a job-queue client in Python ----

QByteArray quarryClient()
{
    // The resources of the API, in the plural. Each gives two methods, one for the list and one
    // for a single item, and the plural is also the path on the server. "jobs" has to stay,
    // because the command in quarry/commands/jobs.py calls the client's jobs method.
    const QStringList resources{QStringLiteral("jobs"), QStringLiteral("queues"), QStringLiteral("workers"),
        QStringLiteral("schedules"), QStringLiteral("retries"), QStringLiteral("tags"), QStringLiteral("artifacts"),
        QStringLiteral("logs"), QStringLiteral("projects"), QStringLiteral("tokens"), QStringLiteral("webhooks"),
        QStringLiteral("secrets"), QStringLiteral("pools"), QStringLiteral("limits"), QStringLiteral("events"),
        QStringLiteral("alerts"), QStringLiteral("runners"), QStringLiteral("pipelines"), QStringLiteral("stages"),
        QStringLiteral("triggers"), QStringLiteral("users"), QStringLiteral("teams"), QStringLiteral("quotas"),
        QStringLiteral("reports")};
    QStringList lines{QStringLiteral("\"\"\"The Quarry API, one pair of methods per kind of resource.\"\"\""),
        QString(), QStringLiteral("import requests"), QString(),
        QStringLiteral("from quarry.config import load_config"), QString(), QString(), QStringLiteral("class Client:"),
        QStringLiteral("    def __init__(self, base_url, token):"),
        QStringLiteral("        self.base_url = base_url.rstrip(\"/\")"),
        QStringLiteral("        self.session = requests.Session()"),
        QStringLiteral("        self.session.headers[\"Authorization\"] = f\"Bearer {token}\""), QString(),
        QStringLiteral("    @classmethod"), QStringLiteral("    def from_config(cls):"),
        QStringLiteral("        config = load_config()"),
        QStringLiteral("        return cls(config.url, config.token)"), QString(),
        QStringLiteral("    def _get(self, path, **params):"),
        QStringLiteral("        response = self.session.get(self.base_url + path, params=params, timeout=30)"),
        QStringLiteral("        response.raise_for_status()"), QStringLiteral("        return response.json()")};
    for (const QString& plural : resources) {
        // Cuts the last letter, so "jobs" gives "job". The result names the method for a single
        // item and its parameter, and it has to differ from the plural, since in a Python class a
        // later method replaces an earlier one of the same name.
        const QString one = plural.chopped(1);
        // For "jobs" this writes jobs(**filters), which returns the "items" of /jobs, and
        // job(job_id), which gets f"/jobs/{job_id}". The braces are Python's, filled in when the
        // method runs. A blank line leads each method and none follows, because the head ends
        // without one; the file therefore ends right after its last method.
        lines << QString() << QStringLiteral("    def %1(self, **filters):").arg(plural)
              << QStringLiteral("        \"\"\"The %1, filtered by any of their fields.\"\"\"").arg(plural)
              << QStringLiteral("        return self._get(\"/%1\", **filters)[\"items\"]").arg(plural) << QString()
              << QStringLiteral("    def %1(self, %1_id):").arg(one)
              << QStringLiteral("        \"\"\"One of the %1, by its id.\"\"\"").arg(plural)
              << QStringLiteral("        return self._get(f\"/%1/{%2_id}\")").arg(plural, one);
    }
    return joined(lines);
}

// The Python project. Its version is written both in pyproject.toml and in quarry/__init__.py, so
// the two have to be raised together. The lines that quarryHistory adds to client.py, config.py,
// pyproject.toml and the FAQ are found in these files.
QList<DemoFile> quarryFiles(const DemoRepo& repo)
{
    return {
        {QStringLiteral("README.md"),
            readme(repo, QStringLiteral("pipx install quarry-cli\nquarry jobs list"),
                QStringLiteral(
                    "- `quarry/` the client, with `quarry/commands/` for each command\n- `tests/` the tests"))},
        {QStringLiteral("LICENSE"), licence},
        {QStringLiteral("pyproject.toml"),
            QByteArrayLiteral(
                "[project]\nname = \"quarry-cli\"\nversion = \"2.3.0\"\ndependencies = [\"click>=8.1\", \"requests>=2.31\"]\n\n"
                "[project.scripts]\nquarry = \"quarry.main:cli\"\n")},
        {QStringLiteral(".gitignore"), QByteArrayLiteral("__pycache__/\n/dist\n*.egg-info\n")},
        {QStringLiteral("quarry/__init__.py"), QByteArrayLiteral("__version__ = \"2.3.0\"\n")},
        {QStringLiteral("quarry/client.py"), quarryClient()},
        {QStringLiteral("quarry/config.py"),
            QByteArrayLiteral(
                "import tomllib\nfrom pathlib import Path\n\n\ndef load_config(path=Path.home() / \".quarry.toml\"):\n"
                "    with open(path, \"rb\") as file:\n        return tomllib.load(file)\n")},
        {QStringLiteral("quarry/commands/jobs.py"),
            QByteArrayLiteral(
                "import click\n\nfrom quarry.client import Client\nfrom quarry.table import print_table\n\n\n"
                "@click.group()\ndef jobs():\n    \"\"\"Work with the jobs of a queue.\"\"\"\n\n\n"
                "@jobs.command(\"list\")\ndef list_jobs():\n    \"\"\"List the jobs of the current queue.\"\"\"\n"
                "    rows = Client.from_config().jobs()\n    print_table(rows, columns=[\"id\", \"state\", \"queued\"])\n")},
        {QStringLiteral("docs/guide.md"),
            QByteArrayLiteral("# Guide\n\nPut your token in `~/.quarry.toml`, then run `quarry jobs list`.\n")},
        {QStringLiteral("docs/faq.md"), QByteArrayLiteral("# Questions\n\n**Which Python?** 3.11 or newer.\n")},
        {QStringLiteral("assets/logo.png"), demoAvatarPng(QStringLiteral("quarry-cli"))},
    };
}

// ---- marginalia: a notes app in TypeScript ----

QByteArray marginaliaCommands()
{
    // Each command's id and the call it makes. The second text is put directly after "editor.", so
    // it must begin with a method of the editor, though its arguments may be any TypeScript:
    // "new-note" becomes editor.openNote(createNote()). The id is the source of the command's
    // title and variable name as well.
    const QList<std::pair<const char*, const char*>> commands{{"toggle-bold", "wrapSelection(\"**\", \"**\")"},
        {"toggle-italic", "wrapSelection(\"_\", \"_\")"}, {"toggle-code", "wrapSelection(\"`\", \"`\")"},
        {"insert-link", "wrapSelection(\"[\", \"]()\")"}, {"insert-heading", "prefixLines(\"## \")"},
        {"insert-quote", "prefixLines(\"> \")"}, {"insert-list", "prefixLines(\"- \")"},
        {"insert-task", "prefixLines(\"- [ ] \")"}, {"insert-rule", "insertText(\"\\n---\\n\")"},
        {"insert-date", "insertText(new Date().toISOString().slice(0, 10))"}, {"new-note", "openNote(createNote())"},
        {"rename-note", "renameNote(editor.note)"}, {"archive-note", "archiveNote(editor.note)"},
        {"pin-note", "pinNote(editor.note)"}, {"duplicate-note", "openNote(duplicateNote(editor.note))"},
        {"add-tag", "promptTag(editor.note)"}, {"remove-tag", "removeTag(editor.note)"},
        {"next-note", "openNote(nextNote(editor.note))"}, {"previous-note", "openNote(previousNote(editor.note))"},
        {"copy-link", "copyText(linkTo(editor.note))"}, {"show-backlinks", "showBacklinks(editor.note)"},
        {"focus-search", "focusSearch()"}, {"toggle-preview", "togglePreview()"}, {"toggle-sidebar", "toggleSidebar()"},
        {"export-html", "exportNote(editor.note, \"html\")"}, {"export-pdf", "exportNote(editor.note, \"pdf\")"},
        {"export-markdown", "exportNote(editor.note, \"md\")"}, {"indent-lines", "prefixLines(\"  \")"},
        {"outdent-lines", "removePrefix(\"  \")"}, {"move-line-up", "moveLines(-1)"},
        {"move-line-down", "moveLines(1)"}, {"select-word", "selectWord()"}, {"join-lines", "joinLines()"},
        {"sort-lines", "sortLines()"}};
    QStringList lines{QStringLiteral("// The editor's commands, which the palette lists and the key bindings name."),
        QString(), QStringLiteral("import type { Editor } from \"./editor\";"), QString(),
        QStringLiteral("export interface Command {"), QStringLiteral("  id: string;"),
        QStringLiteral("  title: string;"), QStringLiteral("  run: (editor: Editor) => void;"), QStringLiteral("}"),
        QString()};
    for (const auto& [id, run] : commands) {
        const QString name = QString::fromLatin1(id);
        // Three names come from one id. "move-line-up" stays as the id, gives the title "Move line
        // up" with only its first word raised, and gives the variable moveLineUp.
        QString title = name;
        title.replace(u'-', u' ');
        QString variable;
        // The first part keeps its small letter and the later ones are raised, which is the usual
        // form of a TypeScript variable: "insert", "date" become insertDate. Testing whether the
        // variable is still empty is what recognises the first part.
        for (const QString& part : name.split(u'-'))
            variable += variable.isEmpty() ? part : capitalised(part);
        lines << QStringLiteral("export const %1: Command = {").arg(variable)
              << QStringLiteral("  id: \"%1\",").arg(name) << QStringLiteral("  title: \"%1\",").arg(capitalised(title))
              << QStringLiteral("  run: (editor) => editor.%1,").arg(QLatin1String(run)) << QStringLiteral("};")
              << QString();
    }
    // The array goes last because it uses the constants declared above, which cannot be read
    // before their declarations have run. Its order is that of the table.
    lines << QStringLiteral("export const commands: Command[] = [");
    for (const auto& [id, run] : commands) {
        // Builds the variable in the same way as the loop above. The two must stay alike, or the
        // array would name a constant that was never declared.
        QString variable;
        for (const QString& part : QString::fromLatin1(id).split(u'-'))
            variable += variable.isEmpty() ? part : capitalised(part);
        lines << QStringLiteral("  %1,").arg(variable);
    }
    lines << QStringLiteral("];");
    return joined(lines);
}

QList<DemoFile> marginaliaFiles(const DemoRepo& repo)
{
    return {
        {QStringLiteral("README.md"),
            readme(repo, QStringLiteral("npm install\nnpm run dev"),
                QStringLiteral("- `src/` the app, with `src/pages/` for its pages"))},
        {QStringLiteral("LICENSE"), licence},
        {QStringLiteral("package.json"),
            QByteArrayLiteral(
                "{\n  \"name\": \"marginalia\",\n  \"private\": true,\n  \"type\": \"module\",\n"
                "  \"scripts\": { \"dev\": \"vite\", \"build\": \"tsc && vite build\", \"test\": \"vitest\" },\n"
                "  \"dependencies\": { \"marked\": \"^12.0.1\" },\n"
                "  \"devDependencies\": { \"typescript\": \"^5.4.3\", \"vite\": \"^5.2.8\" }\n}\n")},
        {QStringLiteral(".gitignore"), QByteArrayLiteral("node_modules/\n/dist\n")},
        {QStringLiteral("src/commands.ts"), marginaliaCommands()},
        {QStringLiteral("src/note.ts"),
            QByteArrayLiteral(
                "export interface Note {\n  path: string;\n  title: string;\n  date: Date;\n  tags: string[];\n}\n")},
        {QStringLiteral("src/pages/search.ts"),
            QByteArrayLiteral(
                "import { Note } from \"../note\";\n\nexport function search(notes: Note[], words: string): Note[] {\n"
                "  const wanted = words.toLowerCase();\n  return notes.filter((note) => note.title.toLowerCase().includes(wanted));\n}\n")},
        {QStringLiteral("docs/guide.md"),
            QByteArrayLiteral("# Guide\n\nEvery note is a Markdown file in your notes folder.\n")},
        {QStringLiteral("docs/faq.md"),
            QByteArrayLiteral("# Questions\n\n**Does it run offline?** Yes: nothing leaves your computer.\n")},
        {QStringLiteral("assets/logo.png"), demoAvatarPng(QStringLiteral("marginalia"))},
    };
}

// One changed file of a commit, with its added and removed lines counted from the patch itself, so
// the numbers cannot drift from the text. The patch must begin at its "@@" line: the "---" and
// "+++" lines that name the files in a full diff would be counted as changes.
DemoFileChange change(const QString& path, const QString& patch)
{
    DemoFileChange made{path, patch};
    // The first character decides. Context lines begin with a space and hunk headers with "@", so
    // neither counts, nor does the empty piece after the last line break. The patch for
    // src/build.js, with one line of each sign, gives 1 addition and 1 deletion; the one for
    // renderKeyboard gives 7 additions, its added blank line included.
    for (const QString& line : patch.split(u'\n')) {
        if (line.startsWith(u'+'))
            ++made.additions;
        else if (line.startsWith(u'-'))
            ++made.deletions;
    }
    return made;
}

// Six commits of the JavaScript project. A message is a subject line, optionally followed by a
// blank line and a body, as in the first entry. The lines added by the patches are the ones that
// tidewaterFiles holds now, including the function that tidewaterRender generates for "Keyboard",
// so the history seems to lead to the present files. Edit both sides together.
QList<DemoHistoryEntry> tidewaterHistory()
{
    return {
        {QStringLiteral("Keep blank pages out of the sitemap\n\nA page with no body left an empty <url> entry."),
            {change(QStringLiteral("src/build.js"),
                QStringLiteral(
                    "@@ -1,3 +1,3 @@\n export function build(pages) {\n-  return pages.map(page => page.trim());\n"
                    "+  return pages.map((page) => page.trim());\n }\n"))}},
        {QStringLiteral("Document the drafts setting"),
            {change(QStringLiteral("docs/configuration.md"),
                QStringLiteral(
                    "@@ -5,3 +5,4 @@\n | key | default | meaning |\n |---|---|---|\n"
                    " | `output` | `_site` | where pages are written |\n+| `drafts` | `false` | build pages marked as drafts |\n"))}},
        {QStringLiteral("Ignore editor backup files in watch mode"),
            {change(QStringLiteral("src/watch.js"),
                 QStringLiteral(
                     "@@ -3,5 +3,5 @@ import { buildSite } from \"./site.js\";\n \n"
                     " // Editors' swap files and backups never start a rebuild.\n"
                     "-const ignored = [/\\.swp$/];\n+const ignored = [/\\.swp$/, /~$/, /(^|\\/)\\.#/];\n \n")),
                change(QStringLiteral(".gitignore"),
                    QStringLiteral("@@ -1,2 +1,3 @@\n node_modules/\n _site/\n+.tidewater-cache\n"))}},
        {QStringLiteral("Render keyboard keys as <kbd>"),
            {change(QStringLiteral("src/render.js"),
                QStringLiteral(
                    "@@ -176,3 +176,10 @@ export function renderAbbreviation(node, context) {\n"
                    "   return `<abbr${attributes(node)}>${inner}</abbr>`;\n }\n \n"
                    "+// <kbd>, around the node's children; dropped when empty unless the page keeps blanks.\n"
                    "+export function renderKeyboard(node, context) {\n+  const inner = renderChildren(node, context);\n"
                    "+  if (inner === \"\" && !context.keepEmpty) return \"\";\n"
                    "+  return `<kbd${attributes(node)}>${inner}</kbd>`;\n+}\n+\n"))}},
        {QStringLiteral("Trim the slug's dashes at both ends"),
            {change(QStringLiteral("src/pages/slug.js"),
                QStringLiteral(
                    "@@ -1,4 +1,4 @@\n // The address part of a page title: lower case, words joined by dashes.\n"
                    " export function slug(title) {\n-  return title.toLowerCase().replace(/[^a-z0-9/]+/g, \"-\");\n"
                    "+  return title.toLowerCase().trim().replace(/[^a-z0-9/]+/g, \"-\").replace(/^-|-$/g, \"\");\n }\n"))}},
        {QStringLiteral("Read front matter without a trailing blank line"),
            {change(QStringLiteral("src/pages/front-matter.js"),
                QStringLiteral(
                    "@@ -1,4 +1,4 @@\n // The block between two \"---\" lines at the top of a page.\n"
                    " export function parseFrontMatter(text) {\n-  const match = /^---\\n([\\s\\S]*?)\\n---\\n\\n/.exec(text);\n"
                    "+  const match = /^---\\n([\\s\\S]*?)\\n---\\n/.exec(text);\n"
                    "   if (!match) return { data: {}, body: text };\n"))}},
    };
}

// Four commits of the Go project. Two of them touch collector/readers.go, which is generated:
// their added lines must match what lanternReaders writes for "entropy_available" and "cpu_user".
// A new wording of the error there, for instance, has to be repeated here.
QList<DemoHistoryEntry> lanternHistory()
{
    return {
        {QStringLiteral("Read the entropy pool as a metric"),
            {change(QStringLiteral("collector/readers.go"),
                QStringLiteral("@@ -196,4 +196,5 @@ var Readers = map[string]func(Source) (Point, error){\n"
                               " \t\"open_files\": readOpenFiles,\n \t\"uptime_seconds\": readUptimeSeconds,\n"
                               "+\t\"entropy_available\": readEntropyAvailable,\n }\n"))}},
        {QStringLiteral("Document the supported boards"),
            {change(QStringLiteral("docs/devices.md"),
                QStringLiteral("@@ -1,3 +1,3 @@\n # Devices\n \n-Tested on ARM64 boards.\n"
                               "+Tested on ARMv7 and ARM64 boards with 256 MB of memory or more.\n"))}},
        {QStringLiteral("Guard the batch with a mutex\n\nThe collector and the sender both touch the points."),
            {change(QStringLiteral("exporter/batch.go"),
                QStringLiteral(
                    "@@ -5,6 +5,9 @@ import \"sync\"\n type Batch struct {\n+\tmu     sync.Mutex\n \tpoints []Point\n }\n \n"
                    " func (b *Batch) Add(p Point) {\n+\tb.mu.Lock()\n+\tdefer b.mu.Unlock()\n"
                    " \tb.points = append(b.points, p)\n"))}},
        {QStringLiteral("Wrap reader errors with the metric's name"),
            {change(QStringLiteral("collector/readers.go"),
                QStringLiteral(
                    "@@ -8,7 +8,7 @@ import \"fmt\"\n func readCpuUser(src Source) (Point, error) {\n"
                    " \tvalue, err := src.Field(\"/proc/stat\", \"cpu_user\")\n \tif err != nil {\n"
                    "-\t\treturn Point{}, err\n+\t\treturn Point{}, fmt.Errorf(\"cpu_user: %w\", err)\n \t}\n"))}},
    };
}

// Three commits of the Python project. The last one changes two files, because dropping the toml
// package touches both the import and the list of dependencies. Its patch for config.py counts 3
// additions and 2 deletions, since one return line becomes a "with" line and a return.
QList<DemoHistoryEntry> quarryHistory()
{
    return {
        {QStringLiteral("Give every request a time-out"),
            {change(QStringLiteral("quarry/client.py"),
                QStringLiteral("@@ -19,5 +19,5 @@ class Client:\n     def _get(self, path, **params):\n"
                               "-        response = self.session.get(self.base_url + path, params=params)\n"
                               "+        response = self.session.get(self.base_url + path, params=params, timeout=30)\n"
                               "         response.raise_for_status()\n"))}},
        {QStringLiteral("Name the Python version in the FAQ"),
            {change(QStringLiteral("docs/faq.md"),
                QStringLiteral(
                    "@@ -1,3 +1,3 @@\n # Questions\n \n-**Which Python?** A recent one.\n+**Which Python?** 3.11 or newer.\n"))}},
        {QStringLiteral("Read the config with tomllib"),
            {change(QStringLiteral("quarry/config.py"),
                 QStringLiteral("@@ -1,7 +1,7 @@\n-import toml\n+import tomllib\n from pathlib import Path\n \n \n"
                                " def load_config(path=Path.home() / \".quarry.toml\"):\n-    return toml.load(path)\n"
                                "+    with open(path, \"rb\") as file:\n+        return tomllib.load(file)\n")),
                change(QStringLiteral("pyproject.toml"),
                    QStringLiteral("@@ -2,3 +2,3 @@\n name = \"quarry-cli\"\n version = \"2.3.0\"\n"
                                   "-dependencies = [\"click>=8.1\", \"requests>=2.31\", \"toml\"]\n"
                                   "+dependencies = [\"click>=8.1\", \"requests>=2.31\"]\n"))}},
    };
}

// Three commits of the TypeScript project. The first adds the constant that marginaliaCommands
// generates from "insert-date", so its variable, title and call must be spelled as the generator
// spells them. The six added lines include the blank line that ends each command.
QList<DemoHistoryEntry> marginaliaHistory()
{
    return {
        {QStringLiteral("Add a command to insert today's date"),
            {change(QStringLiteral("src/commands.ts"),
                QStringLiteral(
                    "@@ -57,4 +57,10 @@ export const insertRule: Command = {\n   run: (editor) => editor.insertText(\"\\n---\\n\"),\n };\n \n"
                    "+export const insertDate: Command = {\n+  id: \"insert-date\",\n+  title: \"Insert date\",\n"
                    "+  run: (editor) => editor.insertText(new Date().toISOString().slice(0, 10)),\n+};\n+\n"))}},
        {QStringLiteral("Search titles regardless of case"),
            {change(QStringLiteral("src/pages/search.ts"),
                QStringLiteral(
                    "@@ -3,4 +3,5 @@ import { Note } from \"../note\";\n export function search(notes: Note[], words: string): Note[] {\n"
                    "-  return notes.filter((note) => note.title.includes(words));\n"
                    "+  const wanted = words.toLowerCase();\n"
                    "+  return notes.filter((note) => note.title.toLowerCase().includes(wanted));\n }\n"))}},
        {QStringLiteral("Say where notes are kept"),
            {change(QStringLiteral("docs/guide.md"),
                QStringLiteral(
                    "@@ -1,3 +1,3 @@\n # Guide\n \n-Notes are Markdown files.\n+Every note is a Markdown file in your notes folder.\n"))}},
    };
}

} // namespace

// The files of a repository, built anew for the caller. Only the language decides which project is
// given, so two Go repositories get the same sources and differ just in the README, which takes
// their name and description. A language without a project of its own gets the JavaScript one; the
// list is never empty.
QList<DemoFile> demoSources(const DemoRepo& repo)
{
    if (repo.language == QLatin1String("Go"))
        return lanternFiles(repo);
    if (repo.language == QLatin1String("Python"))
        return quarryFiles(repo);
    if (repo.language == QLatin1String("TypeScript"))
        return marginaliaFiles(repo);
    return tidewaterFiles(repo);
}

// As many commits as asked for, made by repeating the project's few entries in order. A count of
// zero or less gives an empty list. Repeated entries are exact copies, with the same message and
// patches, so a message does not identify a commit.
QList<DemoHistoryEntry> demoHistory(const DemoRepo& repo, int count)
{
    // The same tests as in demoSources, with the same fallback. If they differed, a history could
    // name files that the repository does not have. Each of the four lists must keep at least one
    // entry, because its size is the divisor below.
    const QList<DemoHistoryEntry> kinds = repo.language == QLatin1String("Go") ? lanternHistory()
        : repo.language == QLatin1String("Python")                             ? quarryHistory()
        : repo.language == QLatin1String("TypeScript")                         ? marginaliaHistory()
                                                                               : tidewaterHistory();
    QList<DemoHistoryEntry> history;
    // The remainder starts again at the first entry after the last: for Python, with 3 entries, a
    // count of 7 gives the entries 0, 1, 2, 0, 1, 2, 0. A count below the number of entries takes
    // just the first ones.
    for (int i = 0; i < count; ++i)
        history.append(kinds.at(i % kinds.size()));
    return history;
}
