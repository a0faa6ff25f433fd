-- Debugging Korvalen programs in Neovim with nvim-dap
-- (https://github.com/mfussenegger/nvim-dap): breakpoints, stepping, the
-- call chain and the variables, from korvalen-dap.
--
-- Put this file where Lua modules are found (~/.config/nvim/lua/korvalen-dap.lua)
-- and add to init.lua:
--   require('korvalen-dap').setup()
-- Compile with korvalen -g first: the object file's map must lie beside it.
-- korvalen-dap must be on PATH, or named by setup{ command = '/path/korvalen-dap' }.
local M = {}

function M.setup(options)
  options = options or {}
  local dap = require('dap')
  dap.adapters.korvalen = {
    type = 'executable',
    command = options.command or vim.env.KORVALEN_DAP or 'korvalen-dap',
  }
  dap.configurations.pascal = {
    {
      type = 'korvalen',
      request = 'launch',
      name = 'Debug the object file of this source',
      -- prog.pas is debugged as prog.obp beside it.
      program = function() return vim.fn.expand('%:p:r') .. '.obp' end,
      stopOnEntry = false,
    },
  }
end

return M
