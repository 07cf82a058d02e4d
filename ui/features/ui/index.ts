export { Dialog, Modal, Sheet, type DialogProps } from './Dialog';
export { Button, IconButton, type ButtonProps, type ButtonVariant } from './Button';
export { TextField, type TextFieldProps } from './TextField';
export { Notice } from './Notice';
export { Toast, type ToastProps } from './Toast';
export { CloseGlyph, Spinner } from './glyphs';
export { useFade, FADE_IN_DELAY_MS, FADE_OUT_MS } from './useFade';
export { usePrefersReducedMotion, useShownAfter } from './motion';
export { useMenuDismiss, moveMenuFocus } from './menu';
