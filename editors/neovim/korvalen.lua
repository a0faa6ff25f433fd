-- Korvalen in Neovim (0.7 and later), with its built-in language client:
-- the compiler's errors and warnings as you type, hover (K), go to
-- definition, references, the outline, completion and rename.
--
-- Put this file where Lua modules are found (~/.config/nvim/lua/korvalen.lua)
-- and add to init.lua:
--   require('korvalen').setup()
-- korvalen-lsp must be on PATH, or named by setup{ cmd = { '/path/korvalen-lsp' } }
-- or by the environment variable KORVALEN_LSP.
local M = {}

local client_id = nil

function M.attach(bufnr, options)
  options = options or {}
  if client_id == nil or vim.lsp.get_client_by_id(client_id) == nil then
    client_id = vim.lsp.start_client({
      name = 'korvalen',
      cmd = options.cmd or { vim.env.KORVALEN_LSP or 'korvalen-lsp' },
      root_dir = vim.fn.getcwd(),
    })
  end
  if client_id ~= nil then vim.lsp.buf_attach_client(bufnr, client_id) end
  return client_id
end

function M.setup(options)
  -- .pas files are Pascal to Neovim already; each one opened is attached.
  vim.api.nvim_create_autocmd('FileType', {
    pattern = 'pascal',
    callback = function(args) M.attach(args.buf, options) end,
  })
end

return M
