// The user-name prompt (initials that follow the name until typed, what OK
// stores and sends, the comment it was opened for) and the Review tab's
// comment buttons.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UserNameDialog } from '../src/write/comments/UserNameDialog';
import { readUser, USER_KEY } from '../src/write/model/comments';
import { UiStore } from '../src/write/features/uiState';
import type { SyncController } from '../src/write/sync/controller';
import { reviewTab } from '../src/write/frame/reviewTab';
import { translate } from '../src/app/i18n/translator';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  localStorage.removeItem(USER_KEY);
});

function type(input: HTMLInputElement, text: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function open(user: { name: string; initials: string } | null = null) {
  const ui = new UiStore();
  ui.set({ dialog: 'userName', userThen: 'newComment' });
  const controller = { user, setUser: vi.fn(() => Promise.resolve()) };
  const onClose = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      createElement(UserNameDialog, {
        open: true,
        editor: null,
        controller: controller as unknown as SyncController,
        ui,
        onClose,
      }),
    ),
  );
  const [name, initials] = [...document.querySelectorAll<HTMLInputElement>('input')];
  const ok = [...document.querySelectorAll('button')].find((b) => b.textContent === 'OK')!;
  return { ui, controller, onClose, name: name!, initials: initials!, ok };
}

describe('the user-name prompt', () => {
  it('derives the initials from the name until they are typed', () => {
    const { name, initials } = open();
    type(name, 'blue green red yellow');
    expect(initials.value).toBe('BGR');
    type(initials, 'Bee');
    type(name, 'Carla Diaz');
    expect(initials.value).toBe('Bee');
  });

  it('starts from the current user; OK is disabled while the name is blank', () => {
    const { name, initials, ok } = open({ name: 'Ann Lee', initials: 'AL' });
    expect([name.value, initials.value]).toEqual(['Ann Lee', 'AL']);
    type(name, '   ');
    expect(ok.disabled).toBe(true);
  });

  it('stores the name on this device and sends it to the session', async () => {
    const { name, initials, ok, controller, ui, onClose } = open();
    type(name, '  Ann Lee ');
    type(initials, '');
    await act(async () => ok.click());
    expect(readUser(localStorage)).toEqual({ name: 'Ann Lee', initials: 'AL' });
    expect(controller.setUser).toHaveBeenCalledWith('Ann Lee', 'AL');
    expect(onClose).toHaveBeenCalled();
    expect(ui.getState().userThen).toBeNull();
  });

  it('Cancel forgets the comment it was opened for', () => {
    const { ui, onClose } = open();
    const cancel = [...document.querySelectorAll('button')].find(
      (b) => b.textContent === 'Cancel',
    )!;
    act(() => cancel.click());
    expect(ui.getState().userThen).toBeNull();
    expect(onClose).toHaveBeenCalled();
  });
});

describe("the Review tab's comment buttons", () => {
  function render(comments: Record<string, unknown>[], active: string | null = null) {
    const ui = new UiStore();
    ui.setComments({ active, show: false });
    const run = vi.fn(() => Promise.resolve());
    const controller = { comments, run } as unknown as SyncController;
    const tab = reviewTab(translate, null as never, controller, ui);
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement('div', null, ...tab.groups.map((g) => g.items as never))));
    const button = (id: string) => host.querySelector<HTMLButtonElement>(`[data-testid="${id}"]`)!;
    return { ui, run, button };
  }

  it('with no comments only New, Show and the pane work; the pane turns showing on', () => {
    const { ui, button } = render([]);
    const disabled = [
      'comment-new',
      'comment-delete',
      'comment-previous',
      'comment-next',
      'comment-resolve',
      'comment-show',
      'comment-pane',
    ].map((id) => button(id).disabled);
    expect(disabled).toEqual([false, true, true, true, true, false, false]);
    act(() => button('comment-pane').click());
    expect(ui.getState().comments).toMatchObject({ pane: true, show: true });
  });

  it('an active resolved comment is offered for reopening; Delete sends its id and clears it', () => {
    const { ui, run, button } = render([{ id: 3, resolved: true }], '3');
    expect(button('comment-resolve').textContent).toBe('Reopen');
    expect(button('comment-resolve').getAttribute('aria-pressed')).toBe('true');
    act(() => button('comment-resolve').click());
    expect(run).toHaveBeenLastCalledWith({ type: 'reopenComment', id: 3 });
    act(() => button('comment-delete').click());
    expect(run).toHaveBeenLastCalledWith({ type: 'deleteComment', id: 3 });
    expect(ui.getState().comments.active).toBeNull();
  });
});
