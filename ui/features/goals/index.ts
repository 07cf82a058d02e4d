export { GoalsScreen, AddGoalDialog } from './GoalsScreen';
export { GoalEditor, type GoalEditorProps } from './GoalEditor';
export {
  goalView,
  goalsView,
  primaryOf,
  goalProgress,
  percentShown,
  paceText,
  daysSlower,
  type GoalView,
  type GoalsView,
  type GoalProgress,
  type GoalKind,
} from './progress';
export { createGoal, updateGoal, setPrimaryGoal, deleteGoal } from './ops';
