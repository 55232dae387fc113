// The built program file itself: the browser build has no C++ exceptions, so no call of the
// program goes out through the script's exception trampolines (invoke_...) and nothing of the
// exception runtime is imported. A release build shortens the import names, so each import is
// named through the table of functions the script gives the program.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const site = process.env.QUIL_SITE;

// The script's own names of the program's imports, by their names in the program file.
function importNames() {
  const script = readFileSync(path.join(site, 'quilmor.js'), 'utf8');
  const table = /asmLibraryArg\s*=\s*\{([^}]*)\}/.exec(script);
  assert.ok(table, 'the script gives the program a table of imports');
  const names = new Map();
  for (const [, short, name] of table[1].matchAll(/"?([\w$]+)"?\s*:\s*([\w$]+)/g)) names.set(short, name);
  const program = new WebAssembly.Module(readFileSync(path.join(site, 'quilmor.wasm')));
  return WebAssembly.Module.imports(program).map(({ module, name, kind }) => {
    if (kind !== 'function') return `${module}.${name}`;
    assert.ok(names.has(name), `the import ${module}.${name} is in the script's table`);
    return names.get(name);
  });
}

test('the program file imports the waits it suspends in, and no exception trampoline', () => {
  const imports = importNames();
  for (const wait of ['__asyncjs__JsWaitForKey', '__asyncjs__JsSleep'])
    assert.ok(imports.includes(wait), `${wait} among ${imports.join(' ')}`);
  const exceptional = imports.filter((name) => /^invoke_|__cxa_|__resumeException|_Unwind_/.test(name));
  assert.deepEqual(exceptional, [], 'no import serves C++ exceptions');
});
