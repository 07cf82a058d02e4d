export { SettingsScreen } from './SettingsScreen';
export { StatementImportNotice, SpreadsheetImportNotice } from './ImportNotices';
