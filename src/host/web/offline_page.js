// The site kept for offline use: the page's service worker (service_worker.js),
// asked for once the first picture is up so that nothing before it waits on it. Only
// where a page may have one (http: or https:, a browser that has them); the one-file
// page has none.
export function keepOffline() {
  if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
  navigator.serviceWorker.register("service_worker.js").catch(error =>
    console.warn(`The page is not kept for offline use: ${error.message}`));
}
