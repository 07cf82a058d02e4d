export { ShareBreakdownDialog } from './ShareBreakdownDialog';
export { ShareStackDialog } from './ShareStackDialog';
export { IMAGE_UNMADE, NOT_IN_IMAGE, saveElementImage } from './elementImage';
export { ACHIEVEMENT_FILE_NAME, COPIED_MS, PASSPORT_FILE_NAME, passportShareText, shareOrCopy } from './passport';
