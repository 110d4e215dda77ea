// Checks REST requests against GitHub's published REST description as
// installed in tests/node_modules (@octokit/openapi, the form with $refs: a
// fifth of the dereferenced one). For each request:
// - its path matches a path of the description, a {parameter} standing for
//   one segment (or more, where the description marks it multi-segment);
// - the method is declared for that path;
// - every query parameter is declared for that operation;
// - a JSON object body goes only where a body is declared, with top-level keys
//   its schema declares.
// Requests to /graphql are left to the GraphQL schema check.
//
// Reads one JSON array of {method, path, query, body} from standard input
// (query undecoded, after "?"; body as text), or with --recorded FOLDER every
// line of the *.jsonl files there (one request a line). Prints a JSON array
// with each request's errors (empty for a declared request); with --recorded,
// prints the errors one a line instead and exits 1 when there are any.
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const description = JSON.parse(
  readFileSync(require.resolve('@octokit/openapi/generated/api.github.com.json'), 'utf8'));
const methods = ['get', 'put', 'post', 'delete', 'patch', 'head', 'options'];

function resolve(node) {
  while (node && node.$ref) {
    node = node.$ref.replace(/^#\//, '').split('/').reduce((at, key) => at[key], description);
  }
  return node;
}

// Each path as its segments: a literal, or a parameter that takes one
// segment or, multi-segment, all that are left.
const templates = Object.entries(description.paths).map(([path, item]) => {
  const parameters = [...(item.parameters ?? []), ...methods.flatMap(m => item[m]?.parameters ?? [])]
    .map(resolve).filter(p => p.in === 'path');
  const multi = new Set(parameters.filter(p => p['x-multi-segment']).map(p => p.name));
  const segments = path.split('/').slice(1).map(s => {
    const name = /^\{(.+)\}$/.exec(s)?.[1];
    return name ? { parameter: name, multi: multi.has(name) } : { literal: s };
  });
  return { path, item, segments, literals: segments.filter(s => s.literal !== undefined).length };
});

function matches(segments, parts) {
  if (segments.length === 0)
    return parts.length === 0;
  const [first, ...rest] = segments;
  // GitHub lists a repository's top folder at .../contents, its path left out.
  if (parts.length === 0)
    return rest.length === 0 && first.multi === true;
  if (first.literal !== undefined)
    return first.literal === parts[0] && matches(rest, parts.slice(1));
  if (parts[0] === '')
    return false;
  if (!first.multi)
    return matches(rest, parts.slice(1));
  for (let taken = 1; taken <= parts.length; ++taken) {
    if (matches(rest, parts.slice(taken)))
      return true;
  }
  return false;
}

function bodyKeys(schema) {
  schema = resolve(schema);
  if (!schema || schema.type === 'array' || schema.type === 'string')
    return null;
  const keys = new Set(Object.keys(schema.properties ?? {}));
  let open = schema.additionalProperties !== undefined && schema.additionalProperties !== false;
  for (const part of [...(schema.allOf ?? []), ...(schema.oneOf ?? []), ...(schema.anyOf ?? [])]) {
    const partKeys = bodyKeys(part);
    if (partKeys === null)
      open = true;
    else
      partKeys.forEach(k => keys.add(k));
  }
  if (keys.size === 0 && !schema.allOf && !schema.oneOf && !schema.anyOf)
    open = true;
  return open ? null : keys;
}

function operationErrors(request, item, operation) {
  const errors = [];
  const declared = new Set([...(item.parameters ?? []), ...(operation.parameters ?? [])]
    .map(resolve).filter(p => p.in === 'query').map(p => p.name));
  for (const [name] of new URLSearchParams(request.query ?? '')) {
    if (!declared.has(name))
      errors.push(`${request.method} ${request.path}: the query parameter "${name}" is not declared.`);
  }
  let body;
  try {
    body = request.body ? JSON.parse(request.body) : undefined;
  } catch {
    body = undefined;
  }
  // An empty object is how the client posts a verb without fields.
  if (body === undefined || body === null || typeof body !== 'object' || Array.isArray(body)
      || Object.keys(body).length === 0)
    return errors;
  const schema = operation.requestBody && resolve(operation.requestBody).content?.['application/json']?.schema;
  if (!schema) {
    errors.push(`${request.method} ${request.path}: sends a JSON body where none is declared.`);
    return errors;
  }
  const keys = bodyKeys(schema);
  for (const key of Object.keys(body)) {
    if (keys && !keys.has(key))
      errors.push(`${request.method} ${request.path}: the body's key "${key}" is not declared.`);
  }
  return errors;
}

// What the stand-in also serves for hosts other than GitHub's API: its status
// page, the maker's feature switches and feedback, and the release feed.
const otherServices = new Set(['/api/v2/summary.json', '/flags.json', '/api/feedback', '/feed.xml']);

function check(request) {
  const method = (request.method ?? '').toLowerCase();
  const path = request.path ?? '';
  if (path === '/graphql' || otherServices.has(path))
    return [];
  const parts = path.split('/').slice(1).map(s => {
    try {
      return decodeURIComponent(s);
    } catch {
      return s;
    }
  });
  const found = templates.filter(t => matches(t.segments, parts)).sort((a, b) => b.literals - a.literals);
  if (found.length === 0)
    return [`${request.method} ${path}: no such path is declared.`];
  const declaring = found.filter(t => t.item[method]);
  if (declaring.length === 0)
    return [`${request.method} ${path}: the method is not declared for ${found[0].path}.`];
  // The most literal path that declares the method, as GitHub routes it.
  return operationErrors(request, declaring[0].item, declaring[0].item[method]);
}

const recorded = process.argv.indexOf('--recorded');
if (recorded < 0) {
  const requests = JSON.parse(readFileSync(0, 'utf8'));
  console.log(JSON.stringify(requests.map(check)));
} else {
  const folder = process.argv[recorded + 1];
  let files = [];
  try {
    files = readdirSync(folder).filter(f => f.endsWith('.jsonl'));
  } catch {
    // No test program sent a request.
  }
  const errors = new Set();
  let count = 0;
  for (const file of files) {
    for (const line of readFileSync(`${folder}/${file}`, 'utf8').split('\n')) {
      if (!line)
        continue;
      ++count;
      check(JSON.parse(line)).forEach(e => errors.add(e));
    }
  }
  for (const error of errors)
    console.log(error);
  console.log(`Checked ${count} recorded requests: ${errors.size} undeclared.`);
  process.exit(errors.size > 0 ? 1 : 0);
}
