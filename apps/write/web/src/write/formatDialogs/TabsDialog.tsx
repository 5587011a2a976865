// The tabs dialog: a list of stops edited with Set, Clear and Clear All. It
// hands back the final list; the owner sends the difference.
import { useState } from 'react';
import { Dialog } from '../../app/controls/dialog';
import { ButtonRow, DialogButton, DialogForm, RadioGroup, TextRow } from '../../app/controls/form';
import { cmToTwips, formatDecimal, twipsToCm, TWIPS_PER_CM } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { TabStop } from '../model/props';
import {
  DEFAULT_TAB_TWIPS,
  LEADERS,
  setStop,
  stop,
  STOP_KINDS,
  type Leader,
  type StopKind,
} from '../styles/tabStops';

export function TabsDialog({
  open,
  initial,
  onSubmit,
  onClose,
}: {
  open: boolean;
  initial: TabStop[] | null;
  onSubmit: (stops: TabStop[]) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  return (
    <Dialog
      open={open && initial !== null}
      title={t('write.tabs')}
      onClose={onClose}
      testId="tabs-dialog"
    >
      {initial && <TabsFields initial={initial} onSubmit={onSubmit} onClose={onClose} />}
    </Dialog>
  );
}

function TabsFields({
  initial,
  onSubmit,
  onClose,
}: {
  initial: TabStop[];
  onSubmit: (stops: TabStop[]) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [list, setList] = useState(initial);
  const first = initial[0];
  const [position, setPosition] = useState(first ? twipsToCm(first.pos, language) : '');
  const [kind, setKind] = useState<StopKind>((first?.kind as StopKind | undefined) ?? 'left');
  const [leader, setLeader] = useState<Leader>(first?.leader ?? 'none');
  const typed = cmToTwips(position);
  const valid = typed !== null && typed >= 0;
  const atTyped = list.some((s) => s.pos === typed);
  const withTyped = () => (valid ? setStop(list, stop(typed, kind, leader)) : list);
  const radios = <V extends string>(
    name: string,
    values: readonly V[],
    value: V,
    prefix: string,
    onChange: (v: V) => void,
  ) => (
    <RadioGroup
      legend={t(name)}
      name={name}
      value={value}
      options={values.map((v) => [v, t(prefix + v)] as const)}
      onChange={onChange}
    />
  );
  return (
    <DialogForm onClose={onClose} onSubmit={() => onSubmit(valid && !atTyped ? withTyped() : list)}>
      <div className="tabs-dialog-columns">
        <div>
          <TextRow
            label={t('write.tabStopPosition')}
            inputMode="decimal"
            invalid={position.trim() !== '' && !valid}
            value={position}
            onChange={setPosition}
          />
          <div role="listbox" aria-label={t('write.tabStops')} className="tabs-dialog-list">
            {list.map((s) => (
              <div
                key={s.pos}
                role="option"
                aria-selected={s.pos === typed}
                tabIndex={-1}
                onClick={() => {
                  setPosition(twipsToCm(s.pos, language));
                  setKind(s.kind as StopKind);
                  setLeader(s.leader ?? 'none');
                }}
              >
                {t('write.cmValue', { n: twipsToCm(s.pos, language) })}
              </div>
            ))}
          </div>
        </div>
        <div>
          <p className="fny-dialog-note">
            {t('write.defaultTabStops', {
              n: formatDecimal(DEFAULT_TAB_TWIPS / TWIPS_PER_CM, 2, language),
            })}
          </p>
          {radios('fmt.alignment', STOP_KINDS, kind, 'write.tabKind.', setKind)}
          {radios('write.leader', LEADERS, leader, 'write.leader.', setLeader)}
        </div>
      </div>
      <ButtonRow>
        <DialogButton disabled={!valid} onClick={() => setList(withTyped())}>
          {t('write.tabSet')}
        </DialogButton>
        <DialogButton
          disabled={!atTyped}
          onClick={() => setList(list.filter((s) => s.pos !== typed))}
        >
          {t('write.tabClear')}
        </DialogButton>
        <DialogButton disabled={list.length === 0} onClick={() => setList([])}>
          {t('write.tabClearAll')}
        </DialogButton>
      </ButtonRow>
    </DialogForm>
  );
}
