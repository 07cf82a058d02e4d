export {
  checkForUpdates,
  checkForUpdatesOnLaunch,
  launchPrompt,
  LAUNCH_CHECK_DELAY_MS,
  type UpdateResult,
} from './updateCheck';
export { useUpdateRow, type UpdateRow } from './useUpdateRow';
export { useLaunchUpdateCheck } from './useLaunchUpdateCheck';
