import type { Answers } from './answers';

export interface StepProps {
  answers: Answers;
  update: (patch: Partial<Answers>) => void;
  next: () => void;
}
