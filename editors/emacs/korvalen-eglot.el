;;; korvalen-eglot.el --- Korvalen Pascal through eglot  -*- lexical-binding: t -*-

;; The compiler's errors and warnings as you type, hover, go to definition
;; (M-.), references (M-?), the outline (imenu), completion and rename
;; (eglot-rename), from korvalen-lsp, for every .pas file in pascal-mode.
;;
;; Put this file on your load-path and add to your init file:
;;   (require 'korvalen-eglot)
;; korvalen-lsp must be on exec-path, or set korvalen-eglot-server.
;; Emacs 29 has eglot built in; before it, install eglot from GNU ELPA.

;;; Code:

(require 'eglot)

(defvar korvalen-eglot-server "korvalen-lsp"
  "The language server to start: a name on `exec-path', or a path.")

(add-to-list 'eglot-server-programs
             `(pascal-mode . ,(lambda (&rest _) (list korvalen-eglot-server))))
(add-hook 'pascal-mode-hook #'eglot-ensure)

(provide 'korvalen-eglot)
;;; korvalen-eglot.el ends here
