// The download's transfer in the browser: fetch, its body read as a stream
// and each chunk written to the file as it arrives; the slow-transfer rule
// timed here and enforced with an AbortController. An emscripten library
// (--js-library) for src/download/FileDownloadWeb.cpp.
//
// $SwFetchTransfer takes everything it touches as arguments (`io`), so the
// tests run it under node against a real HTTP server.

var LibrarySwFetch = {
  // options: url (absolute, or relative to io.base), user, password,
  //   lowSpeedLimit (bytes/s), lowSpeedTime (s; either 0 turns the rule off)
  // io: fetch, AbortController, base, now(), setInterval, clearInterval,
  //   open(), write(chunk), close() (each may throw), progress(received),
  //   log(level 'I' or 'W', text), done(ok, text).
  $SwFetchTransfer: function(options, io) {
    var finished = false;
    var file = null;
    var timer = null;
    var controller = null;
    var shown = '(unparsable address)';

    function finish(ok, text) {
      if (finished) return;
      finished = true;
      if (timer !== null) io.clearInterval(timer);
      if (file !== null) {
        try {
          io.close(file);
        } catch (e) {
          if (ok) {
            ok = false;
            text = 'cannot finish writing the file: ' + describe(e);
          }
        }
      }
      io.done(ok, ok ? text : 'download of ' + shown + ' failed: ' + text);
    }
    function describe(error) {
      if (!error) return 'unknown error';
      if (error.name === 'AbortError' && controller && controller.reason) return controller.reason;
      var cause = error.cause && error.cause.message ? ' (' + error.cause.message + ')' : '';
      return (error.message || String(error)) + cause;
    }
    // Credentials travel in a header: fetch refuses them in the address,
    // and the log never shows them.
    function basic(user, password) {
      var bytes = new TextEncoder().encode(user + ':' + password);
      var text = '';
      for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
      return 'Basic ' + btoa(text);
    }

    var address;
    try {
      address = new URL(options.url, io.base);
    } catch (e) {
      return finish(false, 'not an address');
    }
    var user = options.user || decodeURIComponent(address.username);
    var password = options.password || decodeURIComponent(address.password);
    address.username = '';
    address.password = '';
    shown = address.href;
    var headers = {};
    if (user && password) headers['Authorization'] = basic(user, password);

    try {
      file = io.open();
    } catch (e) {
      file = null;
      return finish(false, 'cannot open the file for writing: ' + describe(e));
    }
    io.log('I', 'fetching ' + shown);
    var began = io.now();

    controller = new io.AbortController();
    var received = 0;
    var limit = options.lowSpeedLimit;
    var seconds = options.lowSpeedTime;
    if (limit > 0 && seconds > 0) {
      // Samples of the count; the rule looks back `seconds` from each tick.
      var windowMs = seconds * 1000;
      var samples = [{at: io.now(), received: 0}];
      timer = io.setInterval(function() {
        var now = io.now();
        samples.push({at: now, received: received});
        while (samples.length > 1 && samples[1].at <= now - windowMs) samples.shift();
        var start = samples[0];
        if (now - start.at >= windowMs && received - start.received < limit * seconds) {
          controller.reason = 'slower than ' + limit + ' bytes/s for ' + seconds + ' s';
          controller.abort();
        }
      }, Math.min(1000, windowMs / 4));
    }

    // Redirects are not followed, as the desktop's transfer does not.
    io.fetch(address.href, {signal: controller.signal, headers: headers, redirect: 'manual', cache: 'no-store'})
      .then(function(response) {
        if (response.type === 'opaqueredirect' || (response.status >= 300 && response.status < 400))
          io.log('W', shown + ' answered with a redirect, not followed');
        else if (response.status >= 400)
          // Not a failure here: the body is kept, and unpacking it will fail.
          io.log('W', shown + ' answered HTTP ' + response.status);
        var declared = response.headers.get('Content-Length');
        var encoded = response.headers.get('Content-Encoding');
        if (!response.body) return finish(true, 'fetched ' + shown + ': 0 bytes');
        var reader = response.body.getReader();
        var step = function(part) {
          if (finished) return;
          if (part.done) {
            // A body cut short by a dropped connection mostly rejects the
            // read; the declared length catches the rest.
            if (declared !== null && !encoded && Number(declared) !== received)
              return finish(false, 'received ' + received + ' of ' + declared + ' bytes');
            return finish(true, 'fetched ' + shown + ': ' + received + ' bytes in ' + (io.now() - began) + ' ms');
          }
          try {
            io.write(file, part.value);
          } catch (e) {
            controller.abort();
            return finish(false, 'cannot write the file: ' + describe(e));
          }
          received += part.value.length;
          io.progress(received);
          return reader.read().then(step);
        };
        return reader.read().then(step);
      })
      .catch(function(error) {
        finish(false, describe(error));
      });
  },

  $SwFetch__deps: ['$FS', '$SwFetchTransfer', '$dynCall'],
  $SwFetch: {
    text: '',
  },

  // `report(kind, value)`: 0 progress (bytes so far), 1 an info line,
  // 2 a warning, 3 the end of a transfer that succeeded, 4 of one that
  // failed; sw_fetch_text gives the line during the call.
  sw_fetch_start__deps: ['$SwFetch'],
  sw_fetch_start: function(path, url, user, password, lowSpeedLimit, lowSpeedTime, report) {
    var tell = function(kind, text, value) {
      SwFetch.text = text;
      dynCall('vid', report, [kind, value]);
      SwFetch.text = '';
    };
    var file = UTF8ToString(path);
    SwFetchTransfer({
      url: UTF8ToString(url),
      user: UTF8ToString(user),
      password: UTF8ToString(password),
      lowSpeedLimit: lowSpeedLimit,
      lowSpeedTime: lowSpeedTime,
    }, {
      fetch: fetch.bind(globalThis),
      AbortController: AbortController,
      base: typeof location !== 'undefined' ? location.href : undefined,
      now: Date.now,
      setInterval: setInterval.bind(globalThis),
      clearInterval: clearInterval.bind(globalThis),
      open: function() {
        return FS.open(file, 'w');
      },
      write: function(stream, chunk) {
        FS.write(stream, chunk, 0, chunk.length);
      },
      close: function(stream) {
        FS.close(stream);
      },
      progress: function(received) {
        tell(0, '', received);
      },
      log: function(level, text) {
        tell(level === 'W' ? 2 : 1, text, 0);
      },
      done: function(ok, text) {
        tell(ok ? 3 : 4, text, 0);
      },
    });
  },

  sw_fetch_text__deps: ['$SwFetch'],
  sw_fetch_text: function(buffer, size) {
    stringToUTF8(SwFetch.text, buffer, size);
  },
};

mergeInto(LibraryManager.library, LibrarySwFetch);
