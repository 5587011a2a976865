// A frame inside our page tries the shell's message handler itself, with
// no token and with a made-up one; the page reads what it was answered.
(async () => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fennory;
  const answers = [];
  for (const message of ['ping\n{}', '0123456789abcdef0123456789abcdef\nping\n{}']) {
    try {
      answers.push(channel ? JSON.parse(await channel.postMessage(message)) : { ok: false, value: 'no handler' });
    } catch (error) {
      answers.push({ ok: false, value: String(error) });
    }
  }
  window.parent.postMessage({ frameAnswers: answers }, '*');
})();
