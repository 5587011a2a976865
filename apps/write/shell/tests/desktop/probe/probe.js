// Runs in the real web view and reports through the recovery store (id
// "probe"), then closes its window so the program ends as a user's would:
//   first run:  nothing stored yet; the network, stylesheets, fonts and
//               media only from our own scheme; frames get no command; a
//               frame of the page's own markup shows it and its links lead
//               nowhere; text the view skips or hides measures as text in
//               sight; the origin a script asks csp_allow_origins for stays
//               out when the user says no (the test declines the question),
//               also in pages loaded after
//   second run: the stored setting is still there, and the origin the
//               script asked for still cannot be reached; once the user says
//               yes (the test agrees) pages loaded after reach it, and an
//               empty list closes it again without a question
// The test server's address comes as the name of the first recent file.
(async () => {
  const bridge = window.__FENNORY_BRIDGE__;
  const failures = [];
  const check = (ok, what) => {
    if (!ok) failures.push(what);
  };
  const reaches = (url) =>
    fetch(url, { cache: 'no-store' }).then(
      (r) => r.ok,
      () => false,
    );
  const picture = (src) =>
    new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(true);
      img.onerror = () => resolve(false);
      img.src = src;
    });
  // Whether an element's load event or its error comes first (or nothing in 5 s).
  const loads = (element, event = 'load') =>
    new Promise((resolve) => {
      element.addEventListener(event, () => resolve(true), { once: true });
      element.addEventListener('error', () => resolve(false), { once: true });
      setTimeout(() => resolve(false), 5000);
      document.body.append(element);
    });
  // What reaches the network besides fetch: a stylesheet, a font preload,
  // a web font, a sound and a film from the server.
  const otherLoads = async (server) => {
    const sheet = document.createElement('link');
    sheet.rel = 'stylesheet';
    sheet.href = server + '/style.css';
    const preload = document.createElement('link');
    preload.rel = 'preload';
    preload.as = 'font';
    preload.crossOrigin = 'anonymous';
    preload.href = server + '/preload.woff2';
    const audio = document.createElement('audio');
    audio.preload = 'auto';
    audio.src = server + '/sound.wav';
    const video = document.createElement('video');
    video.preload = 'auto';
    video.src = server + '/film.webm';
    const font = new FontFace('Elsewhere', `url(${server}/font.woff2)`);
    return {
      stylesheet: await loads(sheet),
      preload: await loads(preload),
      audio: await loads(audio, 'loadeddata'),
      video: await loads(video, 'loadeddata'),
      font: await font.load().then(
        () => true,
        () => false,
      ),
    };
  };
  // A remote folder of 100,000 entries from the test server, and the longest
  // the page's timer waited while it came.
  const listing = async (server) => {
    let last = performance.now();
    let longest = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, 10);
    const entries = await bridge.invoke('connector_list', {
      target: { baseUrl: server + '/dav', auth: { kind: 'none' }, allowHttp: true },
      path: '/',
    });
    await new Promise((r) => setTimeout(r, 50));
    clearInterval(timer);
    return { entries, longest: Math.round(longest) };
  };
  // The origin set whole; the rejection's text, or "allowed".
  const ask = (origins) =>
    bridge.invoke('csp_allow_origins', { origins }).then(
      () => 'allowed',
      (error) => String(error),
    );
  // Pagination measures the groups of a long document where the view
  // skips them: out of sight before they are sized, and hidden far off.
  const skippedMeasures = async () => {
    const box = document.createElement('div');
    box.style.cssText = 'height: 200px; width: 300px; overflow: auto';
    const paragraphs = [];
    for (let i = 0; i < 30; i++) {
      const group = document.createElement('div');
      group.style.cssText = 'content-visibility: auto; contain-intrinsic-size: auto 1200px';
      const p = document.createElement('p');
      p.textContent = 'word '.repeat(60);
      group.append(p);
      box.append(group);
      paragraphs.push(p);
    }
    document.body.append(box);
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const measure = (p) => {
      const range = document.createRange();
      range.selectNodeContents(p);
      return `${Math.round(p.getBoundingClientRect().height)} px, ${range.getClientRects().length} lines`;
    };
    paragraphs[20].parentElement.style.contentVisibility = 'hidden';
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const result = {
      far: measure(paragraphs[25]),
      hidden: measure(paragraphs[20]),
      near: measure(paragraphs[0]),
    };
    box.remove();
    return result;
  };
  const finish = async (phase) => {
    const report = JSON.stringify({ phase, failures, longestPause: sessionStorage.getItem('probe-longest') });
    await bridge.invoke('recovery_put', {
      entry: { id: 'probe', name: phase, savedAt: Date.now(), revision: 1, json: report },
    });
    await bridge.invoke('plugin:window|close', {});
  };
  try {
    const recent = await bridge.invoke('recent_list', {});
    const server = recent[0].name;
    const run = localStorage.getItem('probe-run');
    const reloaded = sessionStorage.getItem('probe-failures');
    if (run === null && reloaded === null) {
      // Stored first, so the web view has written it long before the window closes.
      localStorage.setItem('probe-run', 'stored');
      check(!(await reaches(server + '/connect')), 'fetch reached the server');
      check(!(await picture(server + '/img.png')), 'a picture came from the server');
      const png =
        'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
      check(await picture('data:image/png;base64,' + png), 'a data: picture did not load');
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const blob = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      check(await picture(blob), 'a blob: picture did not load');
      check((await bridge.invoke('ping', {})).startsWith('Fennory Write'), 'the page could not ping');
      const listed = await listing(server);
      check(
        listed.entries.length === 100000 &&
          listed.entries[0].name === 'Report 0.docx' &&
          listed.entries[99999].name === 'Report 99999.docx' &&
          listed.entries.every((e, i) => e.size === 1000 + i),
        'the listing came ' + JSON.stringify(listed.entries.slice(0, 2)) + ' of ' + listed.entries.length,
      );
      // Read whole in one task, the list held the page for about 160 ms here.
      check(listed.longest < 100, 'the page stood still for ' + listed.longest + ' ms while the listing came');
      sessionStorage.setItem('probe-longest', String(listed.longest));
      const elsewhere = await otherLoads(server);
      check(!Object.values(elsewhere).some(Boolean), 'loaded from the server: ' + JSON.stringify(elsewhere));
      check(getComputedStyle(document.getElementById('probe-style')).width === '42px', 'our own stylesheet did not apply');
      const frameAnswers = await new Promise((resolve) => {
        window.addEventListener('message', (event) => {
          if (event.data && event.data.frameAnswers) resolve(event.data.frameAnswers);
        });
        const frame = document.createElement('iframe');
        frame.src = '/frame.html';
        document.body.append(frame);
      });
      for (const answer of frameAnswers)
        check(
          !answer.ok && /^(command ping is not allowed for this page|Command \S+ not found)$/.test(answer.value),
          'a frame was answered ' + JSON.stringify(answer),
        );
      // A frame of the page's own markup, as the print preview's, shows it;
      // a document's link in it leads nowhere, our own page included.
      const frame = document.createElement('iframe');
      const shown = await new Promise((resolve) => {
        frame.sandbox = 'allow-same-origin';
        frame.srcdoc = '<p id="shown">shown</p><a id="away" href="/elsewhere">a link</a>';
        frame.onload = () => resolve(frame.contentDocument?.getElementById('shown') != null);
        setTimeout(() => resolve(false), 5000);
        document.body.append(frame);
      });
      check(shown, 'a frame of the page\'s own markup stays empty');
      if (shown) {
        frame.contentDocument.getElementById('away').click();
        await new Promise((r) => setTimeout(r, 1500));
        check(
          frame.contentDocument?.getElementById('shown') != null,
          'a link in the frame replaced it with ' + frame.contentWindow?.location.href,
        );
      }
      const skipped = await skippedMeasures();
      check(
        skipped.far === skipped.near && skipped.hidden === skipped.near,
        'text skipped out of sight measures ' + JSON.stringify(skipped),
      );
      const path = await ask([server + '/v1']);
      check(path.startsWith('invalid origin ' + server + '/v1: '), 'a path was let in: ' + path);
      // A script asks for the server; the user says no.
      const declined = await ask([server]);
      check(declined === 'connections to ' + server + ' were not allowed', 'asked for the server: ' + declined);
      // Raised again the instant it was declined, or with more origins than
      // the page ever asks for: refused, and no question comes (nobody here
      // would answer it).
      const again = await ask([server]);
      check(again === 'connections to ' + server + ' were not allowed', 'asked again: ' + again);
      const many = await ask(Array.from({ length: 500 }, (_, i) => `https://h${i}.example.net`));
      check(many === 'the page asks for 500 origins; it may have at most 1', 'asked for 500: ' + many);
      sessionStorage.setItem('probe-failures', JSON.stringify(failures));
      location.reload();
      return;
    }
    if (reloaded !== null && run === 'stored') {
      failures.push(...JSON.parse(reloaded));
      sessionStorage.removeItem('probe-failures');
      localStorage.setItem('probe-run', 'first done');
      check(!(await reaches(server + '/declined')), 'a page loaded after reached the declined origin');
      await finish('first');
      return;
    }
    const step = sessionStorage.getItem('probe-step');
    if (step === null) {
      check(run === 'first done', 'the stored setting was ' + JSON.stringify(run));
      check(!(await reaches(server + '/after-restart')), 'the declined origin was reached after a restart');
      // The user's own settings ask for the server; the user says yes.
      const agreed = await ask([server]);
      check(agreed === 'allowed', 'the user\'s yes was not taken: ' + agreed);
      check(!(await reaches(server + '/before-reload')), 'the policy changed under a loaded page');
      sessionStorage.setItem('probe-step', 'allowed');
      sessionStorage.setItem('probe-failures', JSON.stringify(failures));
      location.reload();
      return;
    }
    failures.push(...JSON.parse(reloaded ?? '[]'));
    if (step === 'allowed') {
      check(await reaches(server + '/allowed'), 'the allowed origin is not reachable');
      // The assistant turned off: an empty list, and no question.
      check((await ask([])) === 'allowed', 'an empty list was refused');
      sessionStorage.setItem('probe-step', 'closed');
      sessionStorage.setItem('probe-failures', JSON.stringify(failures));
      location.reload();
      return;
    }
    check(!(await reaches(server + '/after-off')), 'the origin stayed open with an empty list');
    await finish('second');
  } catch (error) {
    failures.push('the probe failed: ' + String(error));
    await finish('broken');
  }
})();
