// Validates one GraphQL document, read from standard input, against GitHub's
// published schema (its introspection form; the schema text of this release
// defines two fields twice) as installed in tests/node_modules. Prints one line per
// error (a syntax error included) and nothing for a valid document.
import { readFileSync } from 'node:fs';
import { buildClientSchema, parse, validate } from 'graphql';
import { schema } from '@octokit/graphql-schema';

const document = readFileSync(0, 'utf8');
let errors;
try {
  errors = validate(buildClientSchema(schema.json), parse(document));
} catch (error) {
  errors = [error];
}
for (const error of errors)
  console.log(error.message.replace(/\n/g, ' '));
