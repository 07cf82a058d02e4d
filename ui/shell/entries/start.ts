// What every page sets up before it draws: inside the desktop shell, outbound
// requests (prices, history, block explorers) go through the host's HTTP
// facility instead of the web view's own client.
import { setFetchTransport, toRequestInit } from '../../market/fetch';
import { isDesktopShell } from '../../platform/bridge';
import { nativeFetch } from '../../platform/http';

if (isDesktopShell()) {
  setFetchTransport((url, init) => nativeFetch(url, toRequestInit(init)));
}
