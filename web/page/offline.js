// The page offline and installable: its service worker (sw.js) keeps this build's
// files, so that a next visit starts without a network. Registered once the page has
// loaded, so that it takes nothing from the start-up.
(() => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const register = () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  };
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
})();
