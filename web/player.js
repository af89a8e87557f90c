// The page of the browser player: the canvas, the cards, the keys, the sound, the show folder,
// and the page's half of the web host (`page`, handed to the module). The engine itself runs
// inside the module, a step at a time within the page's frames.
'use strict';

(() => {
  const SWITCHES = ['T', 'P', 'R', 'S', 'K', 'H', 'W', 'A', 'V'];
  const WIDTH = 640;
  // The player loads no file of 65,536 bytes or more and says so; a longer file is kept only
  // that far (it still is too long), so that a large file dropped by mistake costs nothing.
  const FILE_BYTES_KEPT = 65537;
  const query = new URLSearchParams(location.search);
  const deterministic = query.get('headless') === '1';
  const ega = query.get('ega') === '1';
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const paint = canvas.getContext('2d', {alpha: false});

  const state = {
    phase: 'loading',  // loading, card, choose, running, ended, error
    show: '',
    status: null,
    message: -1,
    loadedMs: null,
    firstPictureMs: null,
    startedMs: null,
    console: '',
    error: null,
  };

  // ---- The show's clock: the page's clock, less the time the tab was hidden.
  let hiddenTotal = 0;
  let hiddenSince = document.hidden ? performance.now() : null;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      hiddenSince = performance.now();
      if (audio.context) audio.context.suspend();
    } else if (hiddenSince !== null) {
      hiddenTotal += performance.now() - hiddenSince;
      hiddenSince = null;
      if (audio.context && state.phase === 'running') audio.context.resume();
    }
  });
  const clockMs = () => (hiddenSince ?? performance.now()) - hiddenTotal;

  // ---- The engine's steps. It suspends itself inside the host's waits; the page wakes it at
  // the next animation frame (a hidden tab has none, so the show waits) or, for the
  // deterministic mode, as soon as the page's own events are handled.
  let pendingWake = null;
  let endRequested = false;
  const soonChannel = new MessageChannel();
  const wake = () => {
    const wakeUp = pendingWake;
    pendingWake = null;
    if (wakeUp) wakeUp(endRequested ? 1 : 0);
  };
  soonChannel.port1.onmessage = wake;
  const yieldEngine = (soon, wakeUp) => {
    if (endRequested) {
      wakeUp(1);
      return;
    }
    pendingWake = wakeUp;
    if (soon) soonChannel.port2.postMessage(0);
    else requestAnimationFrame(wake);
  };

  // ---- The picture: colour indices through the page's sixteen colours, at the stored size;
  // the canvas is scaled by whole factors (and to 4:3 for EGA's 640 x 350) with sharp pixels.
  let image = null;
  let pixels = null;
  const colours = new Uint32Array(16);
  const present = (indices, rows, rgb) => {
    if (canvas.height !== rows || !image) {
      canvas.height = rows;
      image = paint.createImageData(WIDTH, rows);
      pixels = new Uint32Array(image.data.buffer);
      layout();
    }
    for (let c = 0; c < 16; ++c)
      colours[c] = 0xff000000 | (rgb[3 * c + 2] << 16) | (rgb[3 * c + 1] << 8) | rgb[3 * c];
    for (let i = 0; i < pixels.length; ++i) pixels[i] = colours[indices[i] & 15];
    paint.putImageData(image, 0, 0);
    if (state.firstPictureMs === null && indices.some((v) => v !== 0))
      state.firstPictureMs = performance.now();
  };
  const pictureSize = (rows, scale) => {
    const height = rows * scale;
    return {width: Math.floor((height * 4 + 1) / 3), height};
  };
  const layout = () => {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const roomWidth = (full ? window.innerWidth : window.innerWidth - 16) * ratio;
    const roomHeight = (full ? window.innerHeight : window.innerHeight - 110) * ratio;
    let scale = 1;
    while (scale < 8) {
      const next = pictureSize(canvas.height, scale + 1);
      if (next.width > roomWidth || next.height > roomHeight) break;
      ++scale;
    }
    let size = pictureSize(canvas.height, scale);
    // A room smaller than the picture at its stored size (a phone, a narrow window) gets the
    // picture shrunk to fit, whole factors being out of reach: cut off at both sides, as the
    // centred stage would leave it, its left part could not even be scrolled to.
    const shrink = Math.min(1, roomWidth / size.width, roomHeight / size.height);
    if (shrink < 1) {
      const height = Math.max(1, Math.floor(size.height * shrink));
      size = {width: Math.floor((height * 4 + 1) / 3), height};
    }
    canvas.style.width = `${size.width / ratio}px`;
    canvas.style.height = `${size.height / ratio}px`;
  };
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  // ---- Keys: the key's position and its modifiers; the module turns them into BIOS pairs.
  const keys = [];
  const modifiersOf = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0);
  window.addEventListener('keydown', (e) => {
    if (e.target instanceof Element && e.target.closest('#controls')) return;
    if (e.code === 'Enter' && e.altKey) {
      e.preventDefault();
      toggleFullscreen();
      return;
    }
    if (state.phase === 'card') {
      e.preventDefault();
      begin();
      return;
    }
    if (state.phase !== 'running' || e.code === 'F11' || e.code === 'F12') return;
    e.preventDefault();
    keys.push({code: e.code, modifiers: modifiersOf(e)});
  });

  // ---- Sound: the engine's speaker samples, through an AudioWorklet where the page is a
  // secure context, else through a ScriptProcessorNode fed from the same queue.
  const audio = {kind: 'none', context: null, gain: null, node: null, queue: null, waiting: [],
                 received: 0, fromEngine: 0, loud: 0, muted: false, volume: 0.7};
  const applyVolume = () => {
    if (audio.gain) audio.gain.gain.value = audio.muted ? 0 : audio.volume * audio.volume;
  };
  // The output is made ready as the page loads, silent until the visitor's first click or
  // key (browsers let sound start only there), so that the show need not wait for it then.
  const prepareAudio = async () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || deterministic) return;
    const context = new Context();
    audio.context = context;
    audio.gain = context.createGain();
    audio.gain.connect(context.destination);
    applyVolume();
    // `sound=basic` asks for the fallback where a worklet could run (to see it work).
    if (window.isSecureContext && context.audioWorklet && query.get('sound') !== 'basic') {
      try {
        await context.audioWorklet.addModule('audio-worklet.js');
        const node = new AudioWorkletNode(context, 'speaker-output',
                                          {numberOfInputs: 0, outputChannelCount: [1]});
        node.port.onmessage = (event) => {
          audio.fromEngine = event.data.fromEngine;
          audio.loud = event.data.loud;
        };
        audio.kind = 'worklet';
        audio.node = node;
      } catch (error) {
        audio.node = null;
      }
    }
    if (!audio.node) {
      audio.queue = new SpeakerQueue(context.sampleRate);
      audio.node = context.createScriptProcessor(2048, 0, 1);
      audio.node.onaudioprocess = (event) => {
        audio.queue.fill(event.outputBuffer.getChannelData(0));
        audio.fromEngine = audio.queue.fromEngine;
        audio.loud = audio.queue.loud;
      };
      audio.kind = 'script-processor';
    }
    audio.node.connect(audio.gain);
    for (const block of audio.waiting.splice(0)) send(block);
  };
  prepareAudio().catch(() => {});
  // Inside the visitor's click or key.
  const startAudio = () => {
    if (audio.context) audio.context.resume();
  };
  const send = (block) => {
    if (audio.queue) audio.queue.push(block);
    else audio.node.port.postMessage(block, [block.buffer]);
  };
  const takeSamples = (samples) => {
    const block = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) block[i] = samples[i] / 32768;
    audio.received += block.length;
    if (audio.node) send(block);
    else if (audio.waiting.push(block) > 64) audio.waiting.shift();  // not ready yet
  };

  // ---- What the page tells the visitor.
  const status = (text) => { $('status').textContent = text; };
  const say = (text) => {
    state.console += text;
    $('console').textContent = state.console;
    $('console').hidden = state.console.trim() === '';
  };
  const band = (text) => {
    $('band').textContent = text;
    $('band').hidden = !text;
  };
  const card = (title, text, button, choices) => {
    $('card-title').textContent = title;
    $('card-text').textContent = text;
    $('card-button').hidden = !button;
    $('card-button').textContent = button || '';
    const list = $('card-choices');
    list.replaceChildren();
    for (const choice of choices || []) {
      const item = document.createElement('button');
      item.type = 'button';
      item.textContent = choice.label;
      item.addEventListener('click', (e) => {
        e.stopPropagation();
        target = choice.target;
        begin();
      });
      list.append(item);
    }
    $('card').hidden = false;
  };

  // ---- The DOS switches: from the page's address and the settings panel; only the player's
  // nine reach its switch scanner, each with a value of at most four letters or digits.
  const switchValues = {};
  for (const letter of SWITCHES) {
    const value = query.get(letter) ?? query.get(letter.toLowerCase());
    if (value !== null) switchValues[letter] = value;
  }
  const tail = () => SWITCHES.filter((l) => /^[0-9A-Za-z]{1,4}$/.test(switchValues[l] ?? ''))
                         .map((l) => `${l}=${switchValues[l]}`).join(' ');
  const form = $('switches');
  for (const letter of SWITCHES) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.name = letter;
    input.maxLength = 4;
    input.value = switchValues[letter] ?? '';
    input.addEventListener('change', () => {
      const value = input.value.trim();
      if (value) switchValues[letter] = value;
      else delete switchValues[letter];
      const address = new URL(location.href);
      address.searchParams.delete(letter.toLowerCase());
      if (value) address.searchParams.set(letter, value);
      else address.searchParams.delete(letter);
      history.replaceState(null, '', address);
    });
    label.append(`${letter}=`, input);
    form.append(label);
  }

  // ---- The module and the show folder.
  let module = null;
  let running = null;  // the promise of the run now going on
  let target = {};     // what the next start plays: {} (the folder's rule), {script}, {play}
  let folderFiles = [];

  const page = {
    clockMs,
    yieldEngine,
    present,
    nextKey: () => keys.shift(),
    audio: takeSamples,
    sequence: (name) => status(`${state.show}: ${name.trim()}`),
    console: say,
  };

  const putFiles = (files) => {
    module._web_clear_files();
    for (const file of files) {
      const at = module._malloc(Math.max(1, file.bytes.length));
      module.HEAPU8.set(file.bytes, at);
      module.ccall('web_add_file', 'number', ['string', 'number', 'number'],
                   [file.name, at, file.bytes.length]);
      module._free(at);
    }
  };

  // The demo show travels as one file: for each file, a name length byte, the name, a 32-bit
  // little-endian size and the bytes.
  const unpack = (bytes) => {
    const files = [];
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 0;
    while (at < bytes.length) {
      const nameLength = bytes[at];
      const name = new TextDecoder().decode(bytes.subarray(at + 1, at + 1 + nameLength));
      const size = view.getUint32(at + 1 + nameLength, true);
      const start = at + 5 + nameLength;
      files.push({name, bytes: bytes.slice(start, start + size)});
      at = start + size;
    }
    return files;
  };

  const endRun = async () => {
    if (!running) return;
    endRequested = true;
    wake();
    try {
      await running;
    } catch (error) {
      // The run ended; what it left does not matter now.
    }
    endRequested = false;
  };

  // The show-folder rule (in the module) decides what the folder plays. The page's own show
  // leaves the status line to the hint on dropping a folder, which a visitor needs first.
  const openShow = async (name, files, {keepHint = false} = {}) => {
    await endRun();
    state.show = name;
    folderFiles = files;
    putFiles(files);
    band('');
    const [rule, ...words] =
        module.ccall('web_choose_show', 'string', ['string'], [name]).split('\n');
    const answer = rule.split(' ');
    target = {};
    if (answer[0] === 'script') target = {script: answer[1]};
    if (!keepHint) status(`${name}: ${files.length} files`);
    if (answer[0] === 'choose' && answer.length === 1) {
      // Nothing in the folder can be played.
      state.phase = 'ended';
      state.status = null;
      $('card').hidden = true;
      band(words.join('\n'));
      return;
    }
    if (answer[0] === 'choose') {
      state.phase = 'choose';
      const choices = answer.slice(1).map((file) => ({
        label: file,
        target: /\.SEQ$/i.test(file) ? {play: file} : {script: file},
      }));
      card(name, words.join('\n'), null, choices);
      return;
    }
    if (deterministic) {
      play();
      return;
    }
    state.phase = 'card';
    card(name, 'click or press a key');
  };

  const begin = async () => {
    if (state.phase !== 'card' && state.phase !== 'choose' && state.phase !== 'ended') return;
    state.phase = 'starting';
    $('card').hidden = true;
    if (!deterministic) startAudio();
    play();
  };

  const play = async () => {
    await endRun();
    state.console = '';
    say('');
    state.phase = 'running';
    state.startedMs = performance.now();
    state.status = null;
    $('card').hidden = true;
    band('');
    keys.length = 0;
    putFiles(folderFiles);
    const sampleRate = !deterministic && audio.context ? audio.context.sampleRate : 0;
    running = module.ccall(
        'web_run', 'number',
        ['string', 'number', 'string', 'string', 'number', 'string', 'string', 'number'],
        [tail(), deterministic ? 1 : 0, query.get('keys') ?? '', query.get('stop') ?? '',
         ega ? 1 : 0, target.script ?? '', target.play ?? '', sampleRate],
        {async: true});
    const thisRun = running;
    let result;
    try {
      result = await thisRun;
    } catch (error) {
      if (running === thisRun) running = null;
      fail(error);
      return;
    }
    if (running === thisRun) running = null;
    if (endRequested) return;  // another show takes over
    state.status = result;
    state.message = module._web_message();
    state.phase = 'ended';
    // A run that could not start (a usage error, a start-up check) ends on its text.
    if (result === 2 || result >= 250) band(state.console.trim().split('\n').slice(-2).join('\n'));
    if (audio.context) audio.context.suspend();
    if (!deterministic) card(state.show, 'The show has ended.', 'play again');
  };

  const fail = (error) => {
    state.phase = 'error';
    state.error = String(error && error.message ? error.message : error);
    band(`The player stopped: ${state.error}\nReload the page to start again.`);
  };

  // ---- Opening a show folder: a folder picker, files, or a drop of either.
  const topLevelFiles = async (fileList) => {
    const files = [];
    for (const file of fileList) {
      const path = file.webkitRelativePath || file.name;
      if (path.split('/').length > 2) continue;  // files in folders below the show folder
      files.push({name: file.name,
                  bytes: new Uint8Array(await file.slice(0, FILE_BYTES_KEPT).arrayBuffer())});
    }
    return files;
  };
  const folderNameOf = (fileList) => {
    const path = fileList.length ? fileList[0].webkitRelativePath : '';
    return path ? path.split('/')[0] : 'dropped files';
  };
  for (const id of ['open-folder', 'open-files']) {
    $(id).addEventListener('change', async (e) => {
      const list = [...e.target.files];
      e.target.value = '';
      if (list.length) openShow(folderNameOf(list), await topLevelFiles(list));
    });
  }
  const entriesOf = (directory) => new Promise((resolve) => {
    const reader = directory.createReader();
    const all = [];
    const more = () => reader.readEntries((batch) => {
      if (!batch.length) resolve(all);
      else {
        all.push(...batch);
        more();
      }
    }, () => resolve(all));
    more();
  });
  const fileOf = (entry) => new Promise((resolve) => entry.file(resolve, () => resolve(null)));
  const dropped = async (transfer) => {
    const items = [...(transfer.items || [])].filter((item) => item.kind === 'file');
    const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (entries.length === 1 && entries[0] && entries[0].isDirectory) {
      const inside = (await entriesOf(entries[0])).filter((entry) => entry.isFile);
      const files = (await Promise.all(inside.map(fileOf))).filter(Boolean);
      return {name: entries[0].name, files: await topLevelFiles(files)};
    }
    const list = [...transfer.files];
    return {name: list.length === 1 ? list[0].name : 'dropped files',
            files: await topLevelFiles(list)};
  };
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    stage.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    stage.classList.remove('dropping');
    if (!module) return;
    const show = await dropped(e.dataTransfer);
    if (show.files.length) openShow(show.name, show.files);
  });

  // ---- The buttons.
  $('card').addEventListener('click', () => begin());
  $('card-button').addEventListener('click', (e) => {
    e.stopPropagation();
    begin();
  });
  let screenshots = 0;
  $('screenshot').addEventListener('click', () => {
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `projector-${String(++screenshots).padStart(3, '0')}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  });
  // In full screen the keyboard is locked where the browser allows it, so that Escape reaches
  // the show; elsewhere Escape leaves full screen and the show does not see it.
  const toggleFullscreen = async () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    try {
      await stage.requestFullscreen();
    } catch (error) {
      return;
    }
    if (navigator.keyboard && navigator.keyboard.lock) {
      try {
        await navigator.keyboard.lock();
        status(`${state.show}: full screen; hold Escape to leave it`);
        return;
      } catch (error) {
        // Not allowed here: as below.
      }
    }
    status(`${state.show}: full screen; Escape leaves it and does not reach the show`);
  };
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('mute').addEventListener('click', () => {
    audio.muted = !audio.muted;
    $('mute').setAttribute('aria-pressed', String(audio.muted));
    applyVolume();
  });
  $('volume').addEventListener('input', (e) => {
    audio.volume = Number(e.target.value) / 100;
    applyVolume();
  });

  // ---- The test interface: the state of the page, and the visible page as colour indices
  // (base64, row-major, at its stored size) with its sixteen colours.
  const base64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  window.projector = {
    state: () => ({
      ...state,
      virtualMs: module ? module._web_virtual_ms() : 0,
      message: module ? module._web_message() : -1,
      pictures: module ? module._web_pictures() : 0,
      switches: tail(),
    }),
    page: () => {
      const at = module._web_page_indices();
      const rows = module._web_page_rows();
      const rgb = module.HEAPU8.slice(module._web_page_rgb(), module._web_page_rgb() + 48);
      const palette = [];
      for (let c = 0; c < 16; ++c) palette.push([rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]]);
      return {width: WIDTH, height: rows,
              indices: base64(module.HEAPU8.subarray(at, at + WIDTH * rows)), palette};
    },
    audio: () => ({kind: audio.kind, received: audio.received, fromEngine: audio.fromEngine,
                   loud: audio.loud}),
  };

  // ---- Start: the module and the demo show together.
  layout();
  const demo = fetch('demo.pack').then((r) => {
    if (!r.ok) throw new Error(`demo.pack: ${r.status}`);
    return r.arrayBuffer();
  });
  createProjector({page, print: say, printErr: (text) => console.warn(text)})
      .then(async (instance) => {
        module = instance;
        const files = unpack(new Uint8Array(await demo));
        state.loadedMs = performance.now();
        await openShow('The projector demo show', files, {keepHint: true});
      })
      .catch(fail);
})();
