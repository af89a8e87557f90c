// The page's speaker output. SpeakerQueue holds the engine's samples and hands them out at the
// output's pace, with a little in hand against the engine's frame-sized steps; the worklet
// processor plays it where the page may use an AudioWorklet (a secure context), and the page
// plays the same queue through a ScriptProcessorNode where it may not.

class SpeakerQueue {
  constructor(sampleRate) {
    this.chunks = [];
    this.offset = 0;  // samples of chunks[0] already played
    this.queued = 0;
    this.startAt = Math.round(sampleRate * 0.06);  // play once this much is in hand
    this.most = Math.round(sampleRate * 0.25);     // drop what lies further ahead
    this.playing = false;
    this.fromEngine = 0;  // samples played from the engine
    this.loud = 0;        // of them, samples that were not silence
  }

  push(samples) {
    this.chunks.push(samples);
    this.queued += samples.length;
    while (this.queued > this.most && this.chunks.length > 1) {
      this.queued -= this.chunks[0].length - this.offset;
      this.chunks.shift();
      this.offset = 0;
    }
  }

  // Fills `out` (a Float32Array), with silence where the engine has not caught up.
  fill(out) {
    if (!this.playing && this.queued >= this.startAt) this.playing = true;
    let i = 0;
    while (this.playing && i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      for (let k = 0; k < n; ++k) {
        const v = chunk[this.offset + k];
        out[i + k] = v;
        if (v !== 0) ++this.loud;
      }
      i += n;
      this.offset += n;
      this.queued -= n;
      this.fromEngine += n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      this.playing = false;  // run dry: gather a little in hand again
    }
  }
}

if (typeof registerProcessor === 'function') {
  registerProcessor('speaker-output', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new SpeakerQueue(sampleRate);
      this.reported = 0;
      this.port.onmessage = (event) => this.queue.push(event.data);
    }

    process(inputs, outputs) {
      const out = outputs[0][0];
      this.queue.fill(out);
      this.reported += out.length;
      if (this.reported >= sampleRate / 4) {
        this.reported = 0;
        this.port.postMessage({fromEngine: this.queue.fromEngine, loud: this.queue.loud});
      }
      return true;
    }
  });
}
