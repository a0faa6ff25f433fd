-- korvalen-lsp driven by Neovim's own client, headless, through the
-- configuration users install (editors/neovim/korvalen.lua):
--   KORVALEN_LSP=build/korvalen-lsp nvim --headless -u NONE -i NONE \
--     -c 'luafile editors/neovim/test/lsp_test.lua'
-- A nested program with an error: its diagnostic at the right range; hover,
-- definition, references, the outline and completion at a few points; an
-- edit that fixes the error clears it. Exits 0 when all holds, 1 otherwise.
local here = debug.getinfo(1, 'S').source:sub(2):match('(.*/)')
package.path = here .. '../?.lua;' .. package.path
local korvalen = require('korvalen')

local failures = 0
local function check(what, ok, detail)
  if ok then
    io.stdout:write('ok     ' .. what .. '\n')
  else
    failures = failures + 1
    io.stdout:write('FAILED ' .. what .. ': ' .. vim.inspect(detail) .. '\n')
  end
end

local lines = {
  'program nested(output);',           -- 0
  'var total: integer;',               -- 1
  'procedure outer(step: integer);',   -- 2
  '  var count: integer;',             -- 3
  '  procedure inner;',                -- 4
  '  begin count := count + step end;', -- 5
  'begin count := 0; inner; total := cont end;', -- 6: cont undeclared at 34
  'begin outer(2); writeln(total) end.', -- 7
}
local path = vim.fn.tempname() .. '.pas'
vim.fn.writefile(lines, path)
vim.cmd('edit ' .. path)
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.get_client_by_id(korvalen.attach(buf))
check('the server starts', client ~= nil)

local function diagnostics() return vim.diagnostic.get(buf) end
vim.wait(5000, function() return #diagnostics() > 0 end, 20)
local d = diagnostics()
check('one diagnostic for the undeclared name', #d == 1, d)
if #d == 1 then
  check('at its range', d[1].lnum == 6 and d[1].col == 34 and d[1].end_col == 38, d[1])
  check('with its number', d[1].code == 104 or d[1].user_data and d[1].user_data.lsp and d[1].user_data.lsp.code == 104, d[1])
end

local function ask(method, line, character, extra)
  local params = { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
  for k, v in pairs(extra or {}) do params[k] = v end
  local answer = client.request_sync(method, params, 5000, buf)
  return answer and answer.result
end

local hover = ask('textDocument/hover', 5, 9)
check('hover names outer\'s local', hover and hover.contents.value:find('var count: integer', 1, true) ~= nil, hover)
local definition = ask('textDocument/definition', 6, 19)
local target = definition and (definition.range or (definition[1] and definition[1].range))
check('definition of inner', target and target.start.line == 4 and target.start.character == 12, definition)
local references = ask('textDocument/references', 1, 5, { context = { includeDeclaration = true } })
check('references of total', references and #references == 3, references)
local outline = client.request_sync('textDocument/documentSymbol', { textDocument = { uri = vim.uri_from_bufnr(buf) } }, 5000, buf)
outline = outline and outline.result
check('the outline holds the program', outline and #outline == 1 and outline[1].name == 'nested', outline)
local function labels(line, character)
  local list = ask('textDocument/completion', line, character) or { items = {} }
  local set = {}
  for _, item in ipairs(list.items) do set[item.label] = true end
  return set
end
local inner = labels(5, 8)
check('completion inside inner', inner.count and inner.step and inner.inner and inner.total and inner.writeln, inner)
local main = labels(7, 6)
check('completion in the main body', main.outer and not main.count and not main.step, main)

-- Fix the name: "cont" becomes "count"; the diagnostic goes.
vim.api.nvim_buf_set_text(buf, 6, 36, 6, 36, { 'u' })
vim.wait(5000, function() return #diagnostics() == 0 end, 20)
check('the fix clears the diagnostic', #diagnostics() == 0, diagnostics())

vim.lsp.stop_client(client.id)
vim.wait(2000, function() return vim.lsp.client_is_stopped(client.id) end, 20)
os.remove(path)
if failures > 0 then vim.cmd('cquit 1') else vim.cmd('qall!') end
