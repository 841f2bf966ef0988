// Runs first in every frame of the browser control. In a frame of an offline page it takes away what would let
// the page reach the network past the request filter: peer connections (their STUN and TURN traffic goes straight
// to the socket layer), WebTransport (QUIC, over UDP to any address) and the cameras and microphones. A frame that
// a script makes and reaches into at once (an empty frame, a popup) has not run this yet when the script goes on:
// each frame that runs it disarms the frames it can reach before its own scripts get them.
(function () {
    'use strict';
    // A frame of an offline page shares the page's origin, which its ancestors list shows as opaque, and can read
    // the top frame's address, unless it is sandboxed. Other pages' frames are not touched: reaching into another
    // origin's top frame would log a warning on the page.
    function inOfflinePage() {
        if (window === top) {
            return location.protocol === 'offline:';
        }
        const ancestors = location.ancestorOrigins;
        if (ancestors && ancestors.length > 0 && ancestors[ancestors.length - 1] !== 'null') {
            return false;
        }
        try {
            return top.location.protocol === 'offline:';
        } catch (e) {
            return true;
        }
    }
    if (!inOfflinePage()) {
        return;
    }
    const globals = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'mozRTCPeerConnection', 'RTCDataChannel',
        'WebTransport'];
    const navigatorMembers = ['getUserMedia', 'webkitGetUserMedia', 'mozGetUserMedia'];
    const deviceMembers = ['getUserMedia', 'enumerateDevices', 'getDisplayMedia'];
    const frameElements = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement', 'HTMLEmbedElement'];
    const disarmed = new WeakSet();

    function removeAll(target, names) {
        if (!target) {
            return;
        }
        for (const name of names) {
            try {
                delete target[name];
            } catch (e) {
            }
        }
    }

    // A window of another origin throws on every access: it runs this script itself.
    function disarmReachable(value) {
        try {
            if (value && value.window === value) {
                disarm(value);
            } else if (value && value.defaultView) {
                disarm(value.defaultView);
            }
        } catch (e) {
        }
        return value;
    }

    function wrapGetter(prototype, name) {
        const descriptor = prototype && Object.getOwnPropertyDescriptor(prototype, name);
        if (!descriptor || !descriptor.get) {
            return;
        }
        const get = descriptor.get;
        descriptor.get = function () {
            return disarmReachable(get.call(this));
        };
        Object.defineProperty(prototype, name, descriptor);
    }

    function wrapMethod(prototype, name) {
        const method = prototype && prototype[name];
        if (typeof method !== 'function') {
            return;
        }
        prototype[name] = function () {
            return disarmReachable(method.apply(this, arguments));
        };
    }

    // Keyed by the frame's own Object: a frame that loads another document keeps its window but gets new globals.
    function disarm(w) {
        if (disarmed.has(w.Object)) {
            return;
        }
        disarmed.add(w.Object);
        removeAll(w, globals);
        removeAll(w.Navigator && w.Navigator.prototype, navigatorMembers);
        removeAll(w.MediaDevices && w.MediaDevices.prototype, deviceMembers);
        for (const element of frameElements) {
            const type = w[element];
            wrapGetter(type && type.prototype, 'contentWindow');
            wrapGetter(type && type.prototype, 'contentDocument');
            wrapMethod(type && type.prototype, 'getSVGDocument');
        }
        // A popup the control would not show still has a window a script can use.
        w.open = function () {
            return null;
        };
        watchFrames(w.document);
        keepWatchingOpenedDocuments(w.Document && w.Document.prototype);
        const shadowHost = w.Element && w.Element.prototype;
        const attachShadow = shadowHost && shadowHost.attachShadow;
        if (typeof attachShadow === 'function') {
            shadowHost.attachShadow = function () {
                return watchFrames(attachShadow.apply(this, arguments));
            };
        }
    }

    // An empty frame fires its load event while it is being inserted, before the inserting script goes on:
    // this listener, the first in the document (or shadow root), sees it before any of the page's. Frames reached
    // by index (window[0]) pass nothing else of ours.
    function onFrameLoad(event) {
        const target = event.target;
        if (target && 'contentWindow' in target) {
            disarmReachable(target.contentWindow);
        }
    }

    function watchFrames(root) {
        if (root) {
            root.addEventListener('load', onFrameLoad, true);
        }
        return root;
    }

    // Opening a document erases its listeners; writing to a closed one opens it first.
    function keepWatchingOpenedDocuments(prototype) {
        if (!prototype) {
            return;
        }
        const open = prototype.open;
        const close = prototype.close;
        const opened = new WeakSet();
        function reopen(document) {
            open.call(document);
            // An open that took place has emptied the document; inside a script the parser runs it does nothing.
            if (!document.documentElement) {
                opened.add(document);
            }
            watchFrames(document);
        }
        prototype.open = function () {
            if (arguments.length > 2) {
                return null; // the window.open form
            }
            reopen(this);
            return this;
        };
        prototype.close = function () {
            opened.delete(this);
            return close.apply(this, arguments);
        };
        for (const name of ['write', 'writeln']) {
            const write = prototype[name];
            prototype[name] = function () {
                if (!opened.has(this)) {
                    reopen(this);
                }
                return write.apply(this, arguments);
            };
        }
    }

    disarm(window);
})();
