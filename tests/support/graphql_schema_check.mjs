// Checks GraphQL requests, read from standard input as one JSON array of
// {"query": document, "variables": object}, against GitHub's published schema
// (its introspection form; the schema text of this release defines two fields
// twice) as installed in tests/node_modules. Prints one JSON array with, per
// request, the list of its errors (empty for a valid request):
// - the document's own validity, deprecated fields, arguments and values;
// - the variables: each declared one given with a value of its type (or left
//   out when nullable), none given that the document doesn't declare;
// - GitHub's connection limits: every connection asks for `first` or `last`,
//   between 1 and 100, and at most 500,000 nodes in all.
// One run checks every request, so the schema is read once.
import { readFileSync } from 'node:fs';
import {
  NoDeprecatedCustomRule, TypeInfo, buildClientSchema, getNamedType, parse, specifiedRules, validate, visit,
  visitWithTypeInfo,
} from 'graphql';
import { getVariableValues } from 'graphql/execution/values.js';

// The introspection file is read directly: the package's own entry point
// builds a schema of its own on import, which would double the start-up.
const schemaFile = new URL('./schema.json', import.meta.resolve('@octokit/graphql-schema'));
const schema = buildClientSchema(JSON.parse(readFileSync(schemaFile, 'utf8')));
const rules = [...specifiedRules, NoDeprecatedCustomRule];
const mostNodes = 500000;

// The value an argument of a field gets: a literal, or a variable's value.
function argumentValue(node, name, variables) {
  const argument = node.arguments?.find(a => a.name.value === name);
  if (!argument)
    return undefined;
  const value = argument.value;
  if (value.kind === 'Variable')
    return variables[value.name.value] ?? null;
  if (value.kind === 'IntValue')
    return Number(value.value);
  if (value.kind === 'NullValue')
    return null;
  return NaN;
}

function connectionErrors(document, variables) {
  const errors = [];
  const typeInfo = new TypeInfo(schema);
  const counts = [1];
  let total = 0;
  visit(document, visitWithTypeInfo(typeInfo, {
    Field: {
      enter(node) {
        const type = getNamedType(typeInfo.getType());
        const field = typeInfo.getFieldDef();
        const paged = type && type.name.endsWith('Connection') && field?.args.some(a => a.name === 'first');
        if (!paged) {
          counts.push(counts[counts.length - 1]);
          return;
        }
        const name = node.alias ? `${node.alias.value}: ${node.name.value}` : node.name.value;
        const first = argumentValue(node, 'first', variables);
        const last = argumentValue(node, 'last', variables);
        const asked = first ?? last;
        if (asked === undefined || asked === null)
          errors.push(`The connection "${name}" asks for neither first nor last.`);
        else if (!(asked >= 1 && asked <= 100))
          errors.push(`The connection "${name}" asks for ${asked} nodes; GitHub takes 1 to 100.`);
        const count = counts[counts.length - 1] * (Number.isFinite(asked) ? asked : 100);
        total += count;
        counts.push(count);
      },
      leave() {
        counts.pop();
      },
    },
  }));
  if (total > mostNodes)
    errors.push(`The document may ask for ${total} nodes; GitHub takes at most ${mostNodes}.`);
  return errors;
}

function check(request) {
  let document;
  try {
    document = parse(request.query ?? '');
  } catch (error) {
    return [error.message];
  }
  const errors = validate(schema, document, rules).map(e => e.message);
  if (errors.length > 0)
    return errors;
  const given = request.variables ?? {};
  for (const operation of document.definitions.filter(d => d.kind === 'OperationDefinition')) {
    const declared = new Set((operation.variableDefinitions ?? []).map(d => d.variable.name.value));
    for (const name of Object.keys(given)) {
      if (!declared.has(name))
        errors.push(`Variable "$${name}" is given but not declared.`);
    }
    const values = getVariableValues(schema, operation.variableDefinitions ?? [], given);
    if (values.errors)
      errors.push(...values.errors.map(e => e.message));
    else
      errors.push(...connectionErrors(operation, values.coerced));
  }
  return errors;
}

const requests = JSON.parse(readFileSync(0, 'utf8'));
console.log(JSON.stringify(requests.map(request => check(request).map(m => m.replace(/\n/g, ' ')))));
