;;; korvalen-dape.el --- Debugging Korvalen programs with dape  -*- lexical-binding: t -*-

;; Breakpoints, stepping, the call chain and the variables from
;; korvalen-dap, through dape (GNU ELPA; Emacs 29.1 and later).
;;
;; Put this file on your load-path and add to your init file:
;;   (require 'korvalen-dape)
;; then, in the buffer of prog.pas compiled with korvalen -g, M-x dape RET
;; korvalen RET debugs prog.obp.  korvalen-dap must be on exec-path, or set
;; korvalen-dape-adapter.

;;; Code:

(require 'dape)

(defvar korvalen-dape-adapter "korvalen-dap"
  "The debug adapter to start: a name on `exec-path', or a path.")

(add-to-list 'dape-configs
             `(korvalen
               modes (pascal-mode)
               command korvalen-dape-adapter
               :type "korvalen"
               :request "launch"
               :program ,(lambda () (concat (file-name-sans-extension (buffer-file-name)) ".obp"))
               :stopOnEntry :json-false))

(provide 'korvalen-dape)
;;; korvalen-dape.el ends here
