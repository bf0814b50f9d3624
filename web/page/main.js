// The page's start, once index.html shows the starting screen: the page's scripts,
// each a module importing what it uses, handed to emscripten's runtime on the one
// object it reads (index.html's Module; the C side calls them by these names, web/*.cpp),
// and then the runtime itself (patedit.js), which reads that object as it loads.
import { keypad } from './keypad.js?v=@BUILD@';
import { nameField } from './name_field.js?v=@BUILD@';
import { page, runtimeHooks } from './page.js?v=@BUILD@';
import { pageFile } from './file_status.js?v=@BUILD@';
import { pageFormats } from './formats.js?v=@BUILD@';
import { pageTiles } from './tiles.js?v=@BUILD@';
import { spoken } from './spoken.js?v=@BUILD@';
import { storage } from './storage.js?v=@BUILD@';
import './focus.js?v=@BUILD@';
import './offline.js?v=@BUILD@';
import './pointer.js?v=@BUILD@';

const canvas = document.getElementById('screen');
pageFile.onBringBack = () => keypad.press(canvas, 'Control+KeyR');

// The side panel's content and the styles' pictures once the editor waits for its first
// key, never before it: the start's main thread is the editor's.
page.whenReady.push(window.pateditStart.reveal, keypad.drawStyles);
Object.assign(window.Module, { page, storage, pageFormats, pageFile, pageTiles, nameField, spoken, keypad },
  runtimeHooks);

const script = document.createElement('script');
script.src = 'patedit.js?v=@BUILD@';
script.onerror = () => {
  window.pateditFailed('patedit could not be loaded from the server (patedit.js).');
};
document.body.appendChild(script);
