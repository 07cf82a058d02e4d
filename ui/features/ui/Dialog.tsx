import { useEffect, useId, useRef, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useFade } from './useFade';
import { focusables, inertBehind, isTopLayer, pushLayer, trapTab } from './focus';
import { currentOpener } from './focusReturn';
import { CloseGlyph } from './glyphs';
import styles from './Dialog.module.css';

export interface DialogProps {
  open: boolean;
  onClose: () => void;
  /** Heading of the dialog; also its accessible name. */
  title?: ReactNode;
  /** Accessible name when there is no visible title. */
  ariaLabel?: string;
  /** Panel width in pixels (centred dialogs). */
  width?: number;
  /** "dialog" is centred; "sheet" slides in from the side (bottom on narrow screens). */
  variant?: 'dialog' | 'sheet';
  /** Hide the × button (the content offers its own way out). */
  hideClose?: boolean;
  /** Element to focus when the dialog opens; else the first field or button. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** Where focus goes on closing when the element it came from is gone (a removed row's button). */
  fallbackFocus?: RefObject<HTMLElement | null>;
  className?: string;
  children: ReactNode;
}

/**
 * A modal layer over the page: dimmed backdrop, focus moved in and given back,
 * Tab kept inside, Escape / × / backdrop click close it. It fades in 20 ms
 * after mounting and stays mounted 300 ms after closing to fade out.
 */
export function Dialog({
  open,
  onClose,
  title,
  ariaLabel,
  width = 440,
  variant = 'dialog',
  hideClose,
  initialFocus,
  fallbackFocus,
  className,
  children,
}: DialogProps) {
  const { mounted, shown } = useFade(open);
  if (!mounted) return null;
  return createPortal(
    <DialogLayer
      shown={shown}
      open={open}
      onClose={onClose}
      title={title}
      ariaLabel={ariaLabel}
      width={width}
      variant={variant}
      hideClose={hideClose}
      initialFocus={initialFocus}
      fallbackFocus={fallbackFocus}
      className={className}
    >
      {children}
    </DialogLayer>,
    document.body,
  );
}

/** Class of an action row that stays in sight at the bottom of a dialog whose body scrolls. */
export const dialogFoot = styles.stickyFoot;

/** A side sheet: the same modal layer, sliding in instead of fading in place. */
export function Sheet(props: Omit<DialogProps, 'variant'>) {
  return <Dialog {...props} variant="sheet" />;
}

interface LayerProps extends Omit<DialogProps, 'width'> {
  shown: boolean;
  width: number;
}

function DialogLayer({
  shown,
  open,
  onClose,
  title,
  ariaLabel,
  width,
  variant,
  hideClose,
  initialFocus,
  fallbackFocus,
  className,
  children,
}: LayerProps) {
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const pressedOnBackdrop = useRef(false);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const openRef = useRef(open);
  openRef.current = open;
  const fallbackRef = useRef(fallbackFocus);
  fallbackRef.current = fallbackFocus;

  // Everything behind an open layer is inert, so readers and the pointer stay
  // inside as the keyboard does; it is given back as the layer starts to close,
  // before focus returns to the page.
  useEffect(() => {
    const layer = panel.current?.parentElement;
    return open && layer ? inertBehind(layer) : undefined;
  }, [open]);

  // Focus in on mount, back to where it was on unmount.
  useEffect(() => {
    const before = currentOpener();
    const root = panel.current;
    if (root) {
      const target = initialFocus?.current ?? focusables(root).find((el) => !el.dataset.dialogClose) ?? root;
      target.focus({ preventScroll: true });
    }
    return () => {
      if (before && before.isConnected && typeof before.focus === 'function') before.focus();
      else fallbackRef.current?.current?.focus();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Escape closes only the innermost open layer.
  useEffect(() => {
    const id = Symbol('dialog');
    const pop = pushLayer(id);
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && openRef.current && isTopLayer(id)) {
        e.stopPropagation();
        onCloseRef.current();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      pop();
    };
  }, []);

  const sheet = variant === 'sheet';
  return (
    <div
      className={`${styles.backdrop} ${sheet ? styles.sheetBackdrop : ''} ${shown ? styles.shown : ''}`}
      data-testid="dialog-backdrop"
      onMouseDown={(e) => {
        pressedOnBackdrop.current = e.target === e.currentTarget;
      }}
      onClick={(e) => {
        if (e.target === e.currentTarget && pressedOnBackdrop.current && open) onClose();
        pressedOnBackdrop.current = false;
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={title ? titleId : undefined}
        aria-label={title ? undefined : ariaLabel}
        tabIndex={-1}
        className={`${sheet ? styles.sheet : styles.panel} ${className ?? ''}`}
        style={sheet ? undefined : { width }}
        onKeyDown={(e) => {
          if (panel.current) trapTab(e, panel.current);
        }}
      >
        {(title || !hideClose) && (
          <div className={styles.head}>
            {title ? (
              <h2 id={titleId} className={styles.title}>
                {title}
              </h2>
            ) : (
              <span />
            )}
            {!hideClose && (
              <button type="button" className={styles.close} aria-label="Close" data-dialog-close="1" onClick={onClose}>
                <CloseGlyph />
              </button>
            )}
          </div>
        )}
        {children}
      </div>
    </div>
  );
}
